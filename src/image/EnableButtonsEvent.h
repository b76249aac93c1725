#pragma once

#include <QEvent>
#include <QString>

// Sent by an image view once per load, after its image is up or an error text is shown: the
// caller may let its controls respond again. It carries nothing but its type.
class EnableButtonsEvent : public QEvent
{
public:
    static inline const QString ENABLE_BUTTONS = QStringLiteral("ENABLE_BUTTONS");

    EnableButtonsEvent();

    static QEvent::Type eventType();
    QString name() const { return ENABLE_BUTTONS; }
};
