#pragma once

#include <QGraphicsObject>
#include <QList>
#include <array>

class Asset;
class TextField;
class TextManager;
struct LinkRecord;

// The column of study instructions left of the image: four general lines with their gesture
// pictures, then the lines of the module (animations, layers or magnifications) with their icons.
class Instructions : public QGraphicsObject
{
    Q_OBJECT

public:
    static constexpr qreal COLUMN_X = 15;
    static constexpr qreal FIELD_WIDTH = 228;
    static constexpr qreal FIRST_Y = 10;
    static constexpr qreal FIELD_GAP = 40;
    static constexpr qreal PICTURE_X = 100;
    static constexpr qreal PICTURE_DROP = 25;
    static constexpr int FIELD_COUNT = 7;
    static constexpr qreal ICON_TEXT_GAP = 6;

    // x is the fields' x in the column; sheet the style sheet of tm they are written in.
    Instructions(TextManager& tm, const QString& sheet, qreal x, QGraphicsItem* parent);

    void hideIcons();
    // The lines of the record's module; skeleton: a region of the skeleton systems.
    void write(const LinkRecord& record, bool skeleton);

    // Field n, from 1.
    TextField* field(int n) const { return m_fields.at(n - 1); }
    Asset* minicam() const { return m_minicam; }
    Asset* miniLayer() const { return m_miniLayer; }
    Asset* minimag() const { return m_minimag; }
    Asset* pinchGesture() const { return m_pinch; }
    Asset* zoomGesture() const { return m_zoom; }
    Asset* twoFingerPan() const { return m_pan; }

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    Asset* icon(const QString& name);
    void writeGeneral();
    void writeAnimation(qreal camX, qreal textLift, qreal textGap);
    void writeLayers();
    void writeMagnification();
    void set(int n, const QString& text, qreal y);
    // y of a field below field n.
    qreal below(int n) const;
    // Moves pictures standing at their place on field n's second line clear of its text: past
    // the text's end when they fit in the column, else under the text.
    void clearOfText(int n, const QList<Asset*>& pictures) const;
    // A point given in the owner's coordinates, in the column's.
    QPointF fromOwner(qreal x, qreal y) const;

    QList<TextField*> m_fields;
    // The fields the write under way has written.
    std::array<bool, FIELD_COUNT> m_written{};
    qreal m_x;
    Asset* m_minicam = nullptr;
    Asset* m_miniLayer = nullptr;
    Asset* m_minimag = nullptr;
    Asset* m_pinch = nullptr;
    Asset* m_zoom = nullptr;
    Asset* m_pan = nullptr;
};
