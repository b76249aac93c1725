#pragma once

#include <QGraphicsObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class AnimationHost;
class RotationHost;

// What an opened entry means for the activities that show it. The shell makes one for every entry
// it opens; the tab host hands it to each activity, and an activity to each of its image views.
struct EntryContext
{
    static inline const QString AXIAL = QStringLiteral("Axial Skeleton");
    static inline const QString APPENDICULAR = QStringLiteral("Appendicular Skeleton");

    // The system the entry was opened from; empty for an entry of the module itself.
    QString whichLinkClicked;
    // The images that have a rotation. Shared with the shell, which fills it once it has read
    // its list, so that a list read after the entry opened still counts.
    std::shared_ptr<const QStringList> rotateImgs;
    // Where overlays that cover the whole screen lie: the shell. None outside a shell.
    QPointer<QGraphicsObject> overlayHost;
    // Plays a structure's animation over the screen; owned by the shell, which outlives every
    // entry. None outside a shell.
    AnimationHost* animationHost = nullptr;
    // Opens an image's rotation over the screen: the shell. None outside a shell.
    RotationHost* rotationHost = nullptr;

    // The skeleton regions show as a module "A" entry, whatever module they belong to.
    bool skeletonRegion() const
    {
        return whichLinkClicked == AXIAL || whichLinkClicked == APPENDICULAR;
    }
    // Where dialogs and overlays of view lie: the shell; outside one, view's top-level item.
    QGraphicsItem* hostFor(QGraphicsItem* view) const
    {
        if (overlayHost)
            return overlayHost;
        while (view->parentItem())
            view = view->parentItem();
        return view;
    }
    bool hasRotation(const QString& img) const { return rotateImgs && rotateImgs->contains(img); }
};
