#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

// Held while the application object opens the display. When it cannot, the process ends with
// one line on standard error and status 1, in place of the toolkit's several lines and abort.
// The toolkit's other messages of that moment are passed on once the display is open.
class DisplayGuard
{
public:
    static constexpr int EXIT_NO_DISPLAY = 1;

    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

    // The line printed when no display can be opened.
    static QString noDisplayLine();

private:
    struct Message
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QtMessageHandler m_previous = nullptr;
    std::vector<Message> m_held;
};
