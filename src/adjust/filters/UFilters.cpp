// The unit of the Filter menu: it lists the filters by category, and runs them as undoable commands.
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "adjust/TransformPixelsCommand.h"
#include "adjust/filters/Filter.h"
#include "adjust/filters/FilterParameters.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/core/Progress.h"
#include "framework/utilities/Texts.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/Modifiers.h"
#include "platform/toolbox/Menus.h"
#include "resources/adjust.h"

namespace kv {
namespace {

constexpr int kFilterMenuId = 6;
constexpr int kMapMenuId = 21;
constexpr int kAdjustMenuId = 22;
constexpr int kFirstCategoryMenuId = 100;
constexpr int kLastCategoryMenuId = 122;  // takes all the filters that are left

bool IsInFilterMenu(const TFilter& filter) {
    return FindCommandMenuItem(filter.command).menuId >= kFirstCategoryMenuId;
}

std::string CategoryOf(const TFilter& filter) {
    const std::string category = filter.GetCategoryName();
    return category.empty() ? GetIndexedString(kStrDefaultCategory) : category;
}

// The default category comes last.
auto SortKeyOf(const Owned<TFilter>& filter) {
    const std::string category = CategoryOf(*filter);
    return std::tuple(category == GetIndexedString(kStrDefaultCategory), category, filter->GetFilterName());
}

// Each key is worked out once: its names are looked up among the texts, which a sort that asked for two keys
// at each comparison did some three hundred times for the built-in filters alone at every start.
void SortFilters(TFilterList& filters) {
    std::vector<std::pair<decltype(SortKeyOf(filters.front())), Owned<TFilter>>> keyed;
    keyed.reserve(filters.size());
    for (Owned<TFilter>& filter : filters) keyed.emplace_back(SortKeyOf(filter), std::move(filter));
    std::ranges::stable_sort(
        keyed, {}, [](const auto& entry) -> const auto& { return entry.first; });
    filters.clear();
    for (auto& entry : keyed) filters.push_back(std::move(entry.second));
}

void AppendFilter(MenuInfoRecord& menu, TFilter& filter) {
    filter.command = MakeSyntheticCommand(
        menu.id, AppendMenuItem(menu, MenuTextWithMnemonic(menu, filter.GetFilterName())));
}

// A plug-in can ask for a place among the adjustments, by the name of their submenu.
void AddFiltersToHolderMenu(int holder, int menuId, const TFilterList& filters) {
    const std::string category = PlainMenuText(GetCommandItemText(holder));
    MenuInfoRecord& menu = GetMenuById(menuId);
    bool separated = false;
    for (const Owned<TFilter>& filter : filters) {
        if (filter->GetCategoryName() != category) continue;
        if (!std::exchange(separated, true)) AppendMenuItem(menu, "-");
        AppendFilter(menu, *filter);
    }
}

// A category's submenu, and the command of the item in the Filter menu that holds it.
struct CategoryMenu {
    int menuId;
    int holder;
};

CategoryMenu NewCategoryMenu(int menuId, const std::string& category) {
    MenuInfoRecord& filterMenu = GetMenuById(kFilterMenuId);
    NewMenu(menuId);
    const int item = AppendMenuItem(filterMenu, MenuTextWithMnemonic(filterMenu, category));
    AttachSubmenuToItem(filterMenu, item, menuId);
    return {menuId, MakeSyntheticCommand(kFilterMenuId, item)};
}

std::vector<CategoryMenu> BuildFilterMenus(const TFilterList& filters) {
    AddFiltersToHolderMenu(kCmdAdjustMenu, kAdjustMenuId, filters);
    AddFiltersToHolderMenu(kCmdMapMenu, kMapMenuId, filters);

    std::vector<CategoryMenu> categories;
    std::string category;
    for (int nextId = kFirstCategoryMenuId; const Owned<TFilter>& filter : filters) {
        if (filter->command != 0) continue;
        if (nextId <= kLastCategoryMenuId && CategoryOf(*filter) != category) {
            category =
                nextId == kLastCategoryMenuId ? GetIndexedString(kStrDefaultCategory) : CategoryOf(*filter);
            categories.push_back(NewCategoryMenu(nextId++, category));
        }
        AppendFilter(GetMenuById(categories.back().menuId), *filter);
    }
    MarkMenusDirty();
    return categories;
}

class CFiltersModule : public CImageViewBehavior {
public:
    CFiltersModule() { RegisterFilterParameters(); }

    void InitializeModule() override {
        MakeBuiltInFilters(filters);
        MakePlugInFilters(filters);
        SortFilters(filters);
        categories = BuildFilterMenus(filters);
    }

    void TerminateModule() override {
        filters.clear();
        categories.clear();
    }

    // A category none of whose filters can run is grayed, so that it opens no list of gray items.
    void EnableViewCommands(TImageView& view) override {
        std::set<int> usableMenus;
        for (const Owned<TFilter>& filter : filters) {
            const bool usable = filter->CanFilter(view);
            EnableCommand(filter->command, usable);
            if (usable) usableMenus.insert(FindCommandMenuItem(filter->command).menuId);
        }
        for (const CategoryMenu& category : categories)
            EnableCommand(category.holder, usableMenus.contains(category.menuId));
        if (!lastFilter) return;
        EnableCommand(kCmdLastFilter, lastFilter->CanFilter(view));
        const MenuItemPlace place = FindCommandMenuItem(kCmdLastFilter);
        SetCommandItemText(
            kCmdLastFilter,
            MenuTextWithMnemonic(GetMenuById(place.menuId),
                                 StripTrailingEllipsis(lastFilter->GetFilterName()), place.item));
    }

    bool DoViewCommand(int command, TImageView& view) override;

    Ref<TFilter> lastFilter;

private:
    TFilter* FindFilterByCommand(int command) const {
        const auto found =
            std::ranges::find(filters, command, [](const auto& filter) { return filter->command; });
        return found == filters.end() ? nullptr : found->get();
    }

    TFilterList filters;
    std::vector<CategoryMenu> categories;
};

CFiltersModule& FiltersModule() {
    static CFiltersModule module;
    return module;
}

class TFilterCommand : public TTransformPixelsCommand {
public:
    explicit TFilterCommand(TFilter& filter) : filter(filter) {}

    void InitFilterCommand(int number, TImageView& view) {
        InitTransformPixelsCommand(number, view);
        if (targetChannels == 0) RaiseSilentFailure();
        computeWeight = 2;  // the blend through the mask counts 1
        showsProgress = filter.ShowsProgress();
    }

private:
    void SetUpArea() override {
        TTransformPixelsCommand::SetUpArea();
        if (Document().Mode() == kModeLab && !filter.allLabChannels && ChannelSetHolds(0, targetChannels))
            targetChannels &= ~(ChannelSetOf(1) | ChannelSetOf(2));
    }

    void BeginCommandProgress() override {
        const std::string name = StripTrailingEllipsis(filter.GetFilterName());
        BeginProgress(IsInFilterMenu(filter) ? GetIndexedString(kStrBeforeFilterName) + name +
                                                   GetIndexedString(kStrAfterFilterName)
                                             : name);
    }

    void TransformPixels(const VRect& rect) override {
        FilterRequest request{.source = BorrowPlanes(workingLayer->planes, ChannelSetOfPlanes(resultPlanes)),
                              .result = BorrowPlanes(resultPlanes),
                              .mask = mask,
                              .area = rect,
                              .worksOnFloat = worksOnFloat,
                              .masked = selectionHasMask};
        RunFilter(request);
        if (request.masked) BlendThroughMask(rect);
        if (IsInFilterMenu(filter)) FiltersModule().lastFilter = &filter;
    }

    void RunFilter(FilterRequest& request) {
        const ProgressPart part(computeWeight / (computeWeight + request.masked));
        filter.BeginFiltering(area.Size());
        const std::optional<Failure> failure = CatchFailure([&] { filter.ApplyFilter(request); });
        if (!failure) return filter.EndFiltering();
        // The filter still ends, but the failure that stopped it is the one that the user learns of.
        CatchFailure([&] { filter.EndFiltering(); });
        RaiseFailure(failure->code, failure->message);
    }

    TFilter& filter;
};

bool CFiltersModule::DoViewCommand(int command, TImageView& view) {
    const bool repeating = command == kCmdLastFilter;
    TFilter* const filter = repeating ? lastFilter.get() : FindFilterByCommand(command);
    if (!filter) return false;
    filter->view = &view;
    if (!repeating || CurrentModifiers().alt) filter->RequestParameters();
    PostImageCommand(MakeFilterCommand(*filter, view));
    return true;
}

}  // namespace

// The number of the filter's own item keeps its name in the Undo item, whichever filter is the last.
Owned<TImageCommand> MakeFilterCommand(TFilter& filter, TImageView& view) {
    Owned<TFilterCommand> command = New<TFilterCommand>(filter);
    command->InitFilterCommand(filter.command, view);
    return command;
}

CModule& UFilters() {
    return FiltersModule();
}

}  // namespace kv
