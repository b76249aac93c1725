#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The settings and frame list of one rotation's description file, as its root element's
// attributes (names matched whatever their case) and its child elements give them.
struct RotationDescription
{
    static constexpr int DEFAULT_LAYERS = 1;
    static constexpr int DEFAULT_ACTIVE_LAYER = 1;
    static constexpr int DEFAULT_TEMPO = 50;
    static inline const QString CW = QStringLiteral("CW");
    static inline const QString CCW = QStringLiteral("CCW");
    static inline const QString BLANK_TITLE = QStringLiteral(" ");

    int layers = DEFAULT_LAYERS;
    int activeLayer = DEFAULT_ACTIVE_LAYER;
    int rotating = 0;
    QString direction = CW;
    int tempo = DEFAULT_TEMPO;
    bool controllable = true;
    bool keyboard = true;
    bool zoom = true;
    bool progress = true;
    QString title = BLANK_TITLE;
    // The src attribute of every child element, in file order.
    QStringList frames;

    // Nothing when the bytes are not a well-formed document. Without an encoding declaration the
    // bytes are read as ISO-8859-1.
    static std::optional<RotationDescription> parse(const QByteArray& bytes);

    // A decimal integer from an optional sign and the leading digits ("60" 60, "1.5" 1, "-2" -2);
    // nothing when the text does not start so. Values beyond the int range saturate.
    static std::optional<int> readNumber(const QString& text);
};
