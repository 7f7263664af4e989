#pragma once

#include "main/core/bookmarksearch.h"

namespace vellumite {

class BookmarkModel;
class BookmarkTree;
class BookmarkTreeView;

// What the search window needs of the main window: the bookmark tree with its model and view, the
// counters, and the search mode, which outlives the window (the main window keeps it in the Tag of
// its Search button).
class SearchHost
{
public:
    virtual ~SearchHost() = default;

    virtual BookmarkTree &tree() = 0;
    virtual BookmarkModel *model() const = 0;
    virtual BookmarkTreeView *VT() const = 0;
    // True while a worker block owns the tree: nothing else may read or change it.
    virtual bool isTreeBusy() const = 0;
    // "Categories: " and "Links: " counted now, after a deletion.
    virtual void UpdateTreeCounts() = 0;
    virtual SearchMode searchMode() const = 0;
    virtual void setSearchMode(SearchMode mode) = 0;
};

} // namespace vellumite
