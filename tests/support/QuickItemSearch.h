#pragma once

#include <QQuickItem>
#include <QQuickWindow>

#include <functional>

namespace quillmere {

// The first item, depth first from `root` itself, that `match` accepts; null when none does.
inline QQuickItem *findItem(QQuickItem *root, const std::function<bool(QQuickItem *)> &match)
{
    if (!root)
        return nullptr;
    if (match(root))
        return root;
    // The web engine's own items inside its view are made without type information and cannot
    // be asked what they are: the search does not go inside a web view.
    if (root->inherits("QQuickWebEngineView"))
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, match))
            return found;
    }
    return nullptr;
}

inline QQuickItem *findItemByName(QQuickItem *root, const QString &objectName)
{
    return findItem(root, [&](QQuickItem *item) { return item->objectName() == objectName; });
}

// The popups open over `window`, tool tips aside. The overlay they open in is one of the window's
// top items: the search goes no deeper, where the web engine's own items, made without type
// information, cannot be asked what they are.
inline int openPopups(QQuickWindow *window)
{
    int open = 0;
    for (QQuickItem *top : window->contentItem()->childItems()) {
        if (!top->inherits("QQuickOverlay"))
            continue;
        for (const QQuickItem *item : top->childItems())
            open += item->isVisible() && !item->parent()->inherits("QQuickToolTip");
    }
    return open;
}

// A property of `object`, or an invalid value when there is no object: a check on an item the
// view lacks then fails instead of stopping the test program.
inline QVariant propertyOf(const QObject *object, const char *name)
{
    return object ? object->property(name) : QVariant();
}

// Whether the board under `root` shows columns and every one of them has built its list, and
// with it the cards in sight: the board builds them a piece at a time between frames, after the
// columns themselves have come.
inline bool boardColumnsBuilt(QQuickItem *root)
{
    const auto isColumn = [](QQuickItem *item) { return item->property("builtList").isValid(); };
    return findItem(root, isColumn) && !findItem(root, [&](QQuickItem *item) {
               return isColumn(item) && !item->property("builtList").value<QObject *>();
           });
}

} // namespace quillmere
