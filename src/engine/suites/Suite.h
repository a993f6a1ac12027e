// A routine suite is a table of numbered slots. Callers reach a routine only through its slot, so that an
// extension can put one of its own there. The header of a suite lists the slots:
//
//     namespace kv::MemorySuite {
//     KV_SUITE("memo"_cc, 42);
//     KV_SLOT(11, InvertBlock, void(Block block));
//     }
//
// Its source file holds the table and the routines that the slots start with:
//
//     KV_SUITE_TABLE(MemorySuite);
//     KV_PIXEL_LOOP void MemorySuite::builtin::InvertBlock(Block block) { ... }
//
// One line in Directory.cpp offers it to extensions. Callers write MemorySuite::InvertBlock(block). Tables
// are constants of the executable and need no start-up. A number that is not listed holds a placeholder,
// which raises the not-implemented failure.
//
// Routines run on workers unless their comment says otherwise. So they take what they need as arguments,
// change nothing else, and raise no failure. Sources come before destinations; the destination block gives
// the size of the work, and the other blocks are at least as large.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/Block.h"
#include "platform/base/Failure.h"
#include "platform/base/FourCC.h"

namespace kv {

using AnyRoutine = void (*)();

// What an extension sees of a suite.
struct SuiteRecord {
    FourCC code = 0;
    int16_t version = 1;
    int16_t slotCount = 0;
    void* table = nullptr;  // slotCount pointers to routines
};

// Calls whatever routine its slot holds.
template <class Signature>
class Stub;

template <class Result, class... Arguments>
class Stub<Result(Arguments...)> {
public:
    using Routine = Result (*)(Arguments...);

    constexpr Stub(void* table, int slot) : table(table), slot(slot) {}

    Result operator()(Arguments... arguments) const {
        return Current()(std::forward<Arguments>(arguments)...);
    }

    Routine Current() const {
        Routine routine;
        std::memcpy(&routine, Address(), sizeof routine);
        return routine;
    }
    void Replace(Routine routine) const { std::memcpy(Address(), &routine, sizeof routine); }

private:
    void* Address() const { return static_cast<AnyRoutine*>(table) + slot; }

    void* table;
    int slot;
};

// Each slot keeps the type of its routine, because a cast would cost the table its constant initialiser.
template <template <int> class Builtin, int slot, int count>
struct SlotsFrom {
    std::remove_const_t<decltype(Builtin<slot>::routine)> routine = Builtin<slot>::routine;
    [[no_unique_address]] SlotsFrom<Builtin, slot + 1, count> rest;
};

template <template <int> class Builtin, int count>
struct SlotsFrom<Builtin, count, count> {};

}  // namespace kv

#define KV_SUITE(code, slotCount)                                  \
    constexpr FourCC kCode = code;                                 \
    constexpr int kSlotCount = slotCount;                          \
    template <int>                                                 \
    struct BuiltinOf {                                             \
        static constexpr AnyRoutine routine = RaiseNotImplemented; \
    };                                                             \
    extern struct Table table;                                     \
    extern const SuiteRecord record

#define KV_SLOT(number, Name, ...)                      \
    static_assert(number < kSlotCount);                 \
    namespace builtin {                                 \
    std::type_identity_t<__VA_ARGS__> Name;             \
    }                                                   \
    template <>                                         \
    struct BuiltinOf<number> {                          \
        static constexpr auto routine = &builtin::Name; \
    };                                                  \
    inline constexpr Stub<__VA_ARGS__> Name(&table, number)

#define KV_SUITE_TABLE(Suite)                                                                     \
    struct Suite::Table : SlotsFrom<Suite::BuiltinOf, 0, Suite::kSlotCount> {};                   \
    constinit Suite::Table Suite::table;                                                          \
    constinit const SuiteRecord Suite::record{Suite::kCode, 1, Suite::kSlotCount, &Suite::table}; \
    static_assert(sizeof(Suite::Table) == Suite::kSlotCount * sizeof(AnyRoutine))
