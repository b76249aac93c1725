#pragma once

#include "util/TextManager.h"

#include <QDomElement>
#include <QGraphicsObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>

class QAbstractAnimation;
class TextField;

// Base of every view with behaviour: its own text manager with the base style sheets, the list
// of running tweens, the image-area geometry of the stage size at construction, the shared
// constants and the small helpers every view uses.
class Common : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal IMAGE_OFFSET_LEFT = 258;
    static constexpr qreal IMAGE_OFFSET_RIGHT = 24;
    static constexpr qreal IMAGE_OFFSET_TOP = 65;
    static constexpr qreal IMAGE_OFFSET_BOTTOM = 55;
    static constexpr qreal TEXT_LEFT_OFFSET = 10;
    static constexpr qreal IMAGETOOLBAR_HEIGHT = 60;
    static constexpr qreal SHELL_HEADERBAR_HEIGHT = 56;

    static inline const QString color1 = QStringLiteral("#008b8b");
    static inline const QString color2 = QStringLiteral("#66e5e5");
    static inline const QString color4 = QStringLiteral("#336666");
    static inline const QString color5 = QStringLiteral("#993333");
    static inline const QString color6 = QStringLiteral("#ecf9f8");
    static inline const QString color7 = QStringLiteral("#000000");
    static inline const QString color10 = QStringLiteral("#FFFFFF");
    static constexpr quint32 gray = 0xB4B4B4;
    static constexpr quint32 teal = 0x17BCBC;

    static inline const QString xmlpath = QStringLiteral("data/");
    static inline const QString imgpath = QStringLiteral("images/");
    static inline const QString rotpath = QStringLiteral("rotations/");

    static inline const QString LINE = QStringLiteral("0");
    static inline const QString BRACKET = QStringLiteral("1");
    static inline const QString SPLIT = QStringLiteral("2");

    static constexpr int ELEMNODE = 1;
    static constexpr int TEXTNODE = 3;

    static const std::array<QString, 92> imgSubRegion;

    explicit Common(QGraphicsItem* parent = nullptr);
    ~Common() override;

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    TextManager& TM() { return *m_tm; }
    const QList<QPointer<QAbstractAnimation>>& tweens() const { return m_tweens; }
    // Keeps a tween so that clearTweens can stop it.
    void addTween(QAbstractAnimation* tween);
    void clearTweens();

    qreal imageY() const { return m_imageY; }
    qreal imageWidth() const { return m_imageWidth; }
    qreal imageHeight() const { return m_imageHeight; }

    // The group name of an imgsr index, or nothing for -1 and out-of-range values.
    static QString subRegionName(int index);

    static std::optional<QString> getValue(const QDomNode& element);
    static bool hasChildren(const QDomNode& element, bool omitTxt);
    static QString chomp(const QString& text);
    static quint32 convertHexToNum(const QString& text);
    static QString removeBookendPTags(const std::optional<QString>& text);

    // The first child of parent whose instance name is name.
    static QGraphicsItem* childNamed(const QGraphicsItem* parent, const QString& name);

protected:
    // Takes the image area from the stage as it is now, for a view that follows stage resizes.
    void measureImageArea();

    // An "event:" link of one of this view's fields was pressed.
    virtual void onLinkEvent(TextField* field, const QString& name);

private:
    std::unique_ptr<TextManager> m_tm;
    QList<QPointer<QAbstractAnimation>> m_tweens;
    qreal m_imageY = 115;
    qreal m_imageWidth = 0;
    qreal m_imageHeight = 0;
};
