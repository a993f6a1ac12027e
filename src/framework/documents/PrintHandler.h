// How printing is attached: a view that prints has a print handler, and its document has a behaviour that
// brings the print commands to that handler.
#pragma once

#include "framework/events/Behavior.h"

namespace kv {

class TDocument;
class TPrintHandler;
class TView;
struct PrintRecord;

constexpr FourCC kPrintHandlerCode = "prnt"_cc;
constexpr FourCC kPrintMenuCode = "prmn"_cc;

// Acts only while the window of the handler's view is the active one.
class TPrintMenuBehavior : public TBehavior {
public:
    void InitPrintMenu(TPrintHandler& printHandler);

    void HandleMenuCommand(int command) override;
    void HandleMenuSetup() override;

private:
    TPrintHandler* ActiveHandler() const;

    Ref<TPrintHandler> handler;
};

struct PageBreak {
    int coordinate = 0;
    bool automatic = false;
};

// Knows the pages of a view, and prints them. This base prints nothing.
class TPrintHandler : public TBehavior {
public:
    void InitPrintHandler(TView& printedView);

    TView* View() const { return view; }
    TDocument* Document() const;
    void SetMenuBehavior(TPrintMenuBehavior* behavior) { menuBehavior = behavior; }

    // Commands. The first answers whether the command was one of its own; the second, whether the job ran
    // to its end; the third, whether the settings changed.
    virtual bool DoPrintCommand(int /*command*/) { return false; }
    virtual bool PerformPrintCommand(int /*command*/) { return true; }
    virtual bool RunPageSetup() { return false; }
    virtual void EnablePrintCommands() {}

    // The job
    virtual PrintRecord* GetJobRecord() { return nullptr; }
    virtual Rect GetPaperRect() { return {}; }

    // The pages
    virtual void RecomputePages() {}
    virtual void ViewSizeChanged() {}
    virtual PageBreak BreakAfter(Axis /*axis*/, int /*coordinate*/) { return {}; }
    virtual VPoint CountPages() { return {}; }  // down and across
    virtual int LastPageNumber() { return 0; }

    // The page being printed
    virtual bool FocusOnPrinter() { return false; }
    virtual Point GetPageOrigin() { return {}; }

protected:
    void Destroy() override;

    Point deviceResolution;  // dots per inch
    VPoint viewUnitsPerPage;
    int currentPage = 1;

private:
    Ref<TView> view;
    Ref<TPrintMenuBehavior> menuBehavior;
};

// While one of these exists, focusing the handler's view focuses the printer's page.
class [[nodiscard]] PrintingFocus {
public:
    explicit PrintingFocus(TPrintHandler& handler);
    PrintingFocus(const PrintingFocus&) = delete;
    ~PrintingFocus();

    // The handler that is printing, or null.
    static TPrintHandler* Handler() { return current ? current->handler.get() : nullptr; }

private:
    static inline const PrintingFocus* current = nullptr;

    const PrintingFocus* outer;
    Ref<TPrintHandler> handler;
};

}  // namespace kv
