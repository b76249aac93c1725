/*
 * Registers a custom event type with Qt once, on first use, so that these events share one type
 * number.
 */
#include "EnableButtonsEvent.h"

EnableButtonsEvent::EnableButtonsEvent()
    : QEvent(eventType())
{}

QEvent::Type EnableButtonsEvent::eventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
