/*
 * Counts a widget's paint events through an event filter that the constructor installs and the
 * destructor removes.
 */
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

// Counts the paint events a widget receives while it lives.
class PaintEventCounter : public QObject
{
public:
    explicit PaintEventCounter(QObject* widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~PaintEventCounter() override
    {
        // Null once the widget is gone, so the counter may outlive it.
        if (m_widget)
            m_widget->removeEventFilter(this);
    }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        // Not consumed: the widget still gets its event.
        return false;
    }

private:
    QPointer<QObject> m_widget;
    int m_count = 0;
};
