// The fields of a settings record, declared once and in the order of their bytes.
//
//     void DeclareSettings(SettingsFields& fields) override {
//         fields.Boolean(preview, true);
//         fields.Short(radius, 1, 250, 10);
//     }
//
// That one declaration reads the record, clamping each value into its range, writes it, and gives each field
// its default when nothing is stored; a dialog finds a field's limits there with FindSettingLimits. Nothing
// in the preferences file can be trusted, so a field without a range checks what it reads, or raises
// kErrBadData.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>

#include "framework/core/Streams.h"
#include "platform/base/Geometry.h"

namespace kv {

class CPrefsObject;

struct SettingLimits {
    int64_t minimum = 0;
    int64_t maximum = 0;
};

class SettingsFields {
public:
    enum class Pass { read, write, limits };

    // Reading from null gives every field its default.
    static SettingsFields Reading(TReadStream* stream) { return SettingsFields(Pass::read, stream, nullptr); }
    static SettingsFields Writing(TWriteStream& stream) {
        return SettingsFields(Pass::write, nullptr, &stream);
    }
    static SettingsFields SeekingLimits(const void* field) { return SettingsFields(field); }

    // One byte, 0 or 1 when written.
    void Boolean(bool& field, bool standard = false) {
        if (pass == Pass::read) field = in ? in->ReadBoolean() : standard;
        if (pass == Pass::write) out->WriteBoolean(field);
    }

    // Whole numbers of one, two or four bytes, or four bytes of 16.16 fixed point for `Fixed`. What is read
    // is clamped into the range.
    template <class T>
    void Byte(T& field, int64_t minimum, int64_t maximum, std::type_identity_t<T> standard) {
        Number(field, minimum, maximum, standard, 1);
    }
    template <class T>
    void Short(T& field, int64_t minimum, int64_t maximum, std::type_identity_t<T> standard) {
        Number(field, minimum, maximum, standard, 2);
    }
    template <class T>
    void Long(T& field, int64_t minimum, int64_t maximum, std::type_identity_t<T> standard) {
        Number(field, minimum, maximum, standard, 4);
    }

    // Four bytes of 16.16 fixed point that hold a whole number; what is read is cut to its whole part.
    template <class T>
    void Whole(T& field, int64_t minimum, int64_t maximum, std::type_identity_t<T> standard) {
        if (pass == Pass::limits && sought == &field) found = SettingLimits{minimum, maximum};
        if (pass == Pass::read)
            field = in ? T(std::clamp<int64_t>(in->ReadLong() / kWholeOne, minimum, maximum)) : standard;
        if (pass == Pass::write) out->WriteLong(int64_t(field) * kWholeOne);
    }

    // Four bytes of 16.16 fixed point, fraction and all; what is read is clamped into the range.
    void FixedReal(double& field, double minimum, double maximum, double standard) {
        if (pass == Pass::limits && sought == &field)
            found = SettingLimits{int64_t(std::ceil(minimum)), int64_t(std::floor(maximum))};
        if (pass == Pass::read)
            field = in ? std::clamp(double(in->ReadLong()) / kWholeOne, minimum, maximum) : standard;
        if (pass == Pass::write) out->WriteLong(std::llround(field * kWholeOne));
    }

    // Two bytes that hold one of the choices; any other value reads as `otherwise`.
    template <class T>
    void Choice(T& field, std::initializer_list<T> choices, std::type_identity_t<T> standard,
                std::type_identity_t<std::optional<T>> otherwise = {}) {
        Choice<T, std::initializer_list<T>>(field, choices, standard, otherwise);
    }
    template <class T, class Choices>
    void Choice(T& field, const Choices& choices, std::type_identity_t<T> standard,
                std::type_identity_t<std::optional<T>> otherwise = {}) {
        if (pass == Pass::read) {
            if (!in) {
                field = standard;
                return;
            }
            const int stored = in->ReadShort();
            field = otherwise.value_or(standard);
            for (const T choice : choices)
                if (int(choice) == stored) field = choice;
        }
        if (pass == Pass::write) out->WriteShort(int(field));
    }

    void Point(kv::Point& field, kv::Point standard) {
        if (pass == Pass::read) field = in ? in->ReadPoint() : standard;
        if (pass == Pass::write) out->WritePoint(field);
    }

    void Rect(kv::Rect& field, const kv::Rect& standard) {
        if (pass == Pass::read) field = in ? in->ReadRect() : standard;
        if (pass == Pass::write) out->WriteRect(field);
    }

    // A length byte and the text, in a field of fixed length when `fieldLength` is given.
    void String(std::string& field, int fieldLength, const std::string& standard) {
        if (pass == Pass::read) field = in ? in->ReadCountedString(fieldLength) : standard;
        if (pass == Pass::write) out->WriteCountedString(field, fieldLength);
    }

    // Bytes that are written for others and never read back: a reserved field, or the screen.
    void WrittenRect(const kv::Rect& value) {
        if (pass == Pass::write) out->WriteRect(value);
    }
    void WrittenZeroLong() {
        if (pass == Pass::write) out->WriteLong(0);
    }

    // A part with a format of its own, such as a list or a palette's place. `read` gets null for the
    // defaults, and checks what it reads.
    void Part(const std::function<void(TReadStream*)>& read,
              const std::function<void(TWriteStream&)>& write) {
        if (pass == Pass::read) read(in);
        if (pass == Pass::write) write(*out);
    }

    // Null while writing, or for the defaults.
    TReadStream* Source() const { return pass == Pass::read ? in : nullptr; }
    bool IsReading() const { return pass == Pass::read; }

    std::optional<SettingLimits> Found() const { return found; }

private:
    static constexpr int64_t kWholeOne = 1 << 16;

    SettingsFields(Pass pass, TReadStream* in, TWriteStream* out) : pass(pass), in(in), out(out) {}
    explicit SettingsFields(const void* sought) : pass(Pass::limits), sought(sought) {}

    template <class T>
    void Number(T& field, int64_t minimum, int64_t maximum, T standard, int size) {
        switch (pass) {
            case Pass::read:
                if (!in) {
                    field = standard;
                    return;
                }
                field = T(std::clamp<int64_t>(ReadSigned(size), minimum, maximum));
                return;
            case Pass::write:
                if (size == 1) out->WriteByte(int(field));
                if (size == 2) out->WriteShort(int(field));
                if (size == 4) out->WriteLong(int64_t(field));
                return;
            case Pass::limits:
                if (sought == &field) found = SettingLimits{minimum, maximum};
                return;
        }
    }

    int64_t ReadSigned(int size) {
        switch (size) {
            case 1: return in->ReadByte();
            case 2: return in->ReadShort();
            default: return in->ReadLong();
        }
    }

    Pass pass;
    TReadStream* in = nullptr;
    TWriteStream* out = nullptr;
    const void* sought = nullptr;
    std::optional<SettingLimits> found;
};

// The range that the record declares for one of its fields, for the dialog that edits it.
std::optional<SettingLimits> FindSettingLimits(CPrefsObject& record, const void* field);

}  // namespace kv
