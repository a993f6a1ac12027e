// The unit of the path tools: its module, and the tools themselves, made once at start-up and kept for the
// whole run.
#include "select/PathTools.h"
#include "select/paths/tools/PathTool.h"
#include "select/paths/tools/PenTool.h"

namespace kv {
namespace {

class CPathToolsModule : public CModule {
public:
    CPathToolsModule() : CModule("patt"_cc, 8, 0) { MakePathTools(); }

    void DeclareSettings(SettingsFields& fields) override { DeclarePenSettings(fields); }
    void InitializeModule() override { StartPenTool(); }

    std::unique_ptr<TPathTool> addDeleteKnot;
    std::unique_ptr<TPathTool> arrow;
    std::unique_ptr<TPathTool> addKnot;
    std::unique_ptr<TPathTool> deleteKnot;
    std::unique_ptr<TPathTool> convertKnot;

private:
    // In this order, which is also the order of their records in the preferences file.
    void MakePathTools() {
        addDeleteKnot = NewAddDeleteKnotTool();
        GetPenTool();
        arrow = NewPathArrowTool();
        addKnot = NewAddKnotTool();
        deleteKnot = NewDeleteKnotTool();
        convertKnot = NewConvertKnotTool();
    }
};

CPathToolsModule& Module() {
    static CPathToolsModule module;
    return module;
}

}  // namespace

CModule& UPathTools() {
    return Module();
}

TPathTool& GetPathArrowTool() {
    return *Module().arrow;
}

TPathTool& GetAddKnotTool() {
    return *Module().addKnot;
}

TPathTool& GetDeleteKnotTool() {
    return *Module().deleteKnot;
}

TPathTool& GetConvertKnotTool() {
    return *Module().convertKnot;
}

TPathTool& GetAddDeleteKnotTool() {
    return *Module().addDeleteKnot;
}

TTool* PathArrowTool() {
    return &GetPathArrowTool();
}

TTool* PathToolOfNumber(int number) {
    switch (number - kFirstPathToolNumber) {
        case 0: return &GetPathArrowTool();
        case 1: return &GetPenTool();
        case 2: return &GetAddKnotTool();
        case 3: return &GetDeleteKnotTool();
        case 4: return &GetConvertKnotTool();
        default: return nullptr;
    }
}

}  // namespace kv
