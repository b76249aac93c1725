#pragma once

#include "ContentFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A small catalogue to search: module A with a region, a region whose set belongs to module M, a
// system without regions and a set that names a system the catalogue lacks; module M, whose
// region holds the borrowed set; module H without any self-review set.
namespace SearchFixture {

inline const QByteArray BOM = "\xEF\xBB\xBF";

inline QByteArray acts(const QString& id)
{
    return QStringLiteral("<act id=\"%1_sr\"><![CDATA[Self Review]]></act>"
                          "<act id=\"%1_quiz\"><![CDATA[Quiz]]></act>"
                          "<act id=\"%1_lab\"><![CDATA[Lab Practical]]></act>")
        .arg(id)
        .toUtf8();
}

inline QByteArray catalogue()
{
    return "<osmira><![CDATA[Search]]>"
           "<mod id=\"A\"><![CDATA[Human Cadaver]]><txt><![CDATA[Pick]]></txt>"
           "<sys id=\"A_1\"><![CDATA[Skeletal System]]><txt><![CDATA[Pick]]></txt>"
           "<reg id=\"A_1_0\"><![CDATA[Skull]]>" +
           acts(QStringLiteral("A_1_0")) +
           "</reg></sys>"
           "<sys id=\"A_2\"><![CDATA[Muscular System]]><txt><![CDATA[Pick]]></txt>"
           "<reg id=\"M_1_14\"><![CDATA[Arm Muscles (Models)]]>" +
           acts(QStringLiteral("M_1_14")) +
           "</reg></sys>"
           "<sys id=\"A_3\"><![CDATA[Nervous System]]><txt><![CDATA[Pick]]></txt>" +
           acts(QStringLiteral("A_3")) +
           "</sys>"
           "<sys id=\"A_9\"><![CDATA[Misnamed]]><txt><![CDATA[Pick]]></txt>" +
           acts(QStringLiteral("A_9")) +
           "</sys></mod>"
           "<mod id=\"M\"><![CDATA[Anatomical Models]]><txt><![CDATA[Pick]]></txt>"
           "<sys id=\"M_3\"><![CDATA[Muscular System]]><txt><![CDATA[Pick]]></txt>"
           "<reg id=\"M_3_0\"><![CDATA[Muscles of the Arm]]>" +
           acts(QStringLiteral("M_3_0")) +
           "</reg></sys></mod>"
           "<mod id=\"H\"><![CDATA[Histology]]><txt><![CDATA[Pick]]></txt>"
           "<sys id=\"H_1\"><![CDATA[Epithelial Tissue]]><txt><![CDATA[Pick]]></txt>"
           "<act id=\"H_1_quiz\"><![CDATA[Quiz]]></act>"
           "<act id=\"H_1_lab\"><![CDATA[Lab Practical]]></act>"
           "</sys></mod></osmira>";
}

// A set file: its root attributes, one row per image id.
inline QByteArray set(const QString& mod, const QString& sys, const QString& r,
                      const QStringList& images)
{
    QString rows;
    for (qsizetype i = 0; i < images.size(); ++i)
        rows += QStringLiteral("<r id=\"%1\" img=\"%2\" imgsr=\"-1\" ot=\"0\" sd=\"0\" sl=\"0\" "
                               "pm=\"0\" pmo=\"0\" hs=\"01\"/>")
                    .arg(i + 1, 2, 10, QChar(u'0'))
                    .arg(images.at(i));
    return BOM + QStringLiteral("<?xml version=\"1.0\"?><sr mod=\"%1\" sys=\"%2\" r=\"%3\">%4</sr>")
                     .arg(mod, sys, r, rows)
                     .toUtf8();
}

// An image data file: its caption and the names of its structures, ids from "01".
inline QByteArray image(const QString& id, const QString& caption, const QStringList& structures)
{
    QString hs;
    for (qsizetype i = 0; i < structures.size(); ++i)
        hs += QStringLiteral("<hs id=\"%1\" llt=\"0\" t=\"0\"><![CDATA[%2]]></hs>")
                  .arg(i + 1, 2, 10, QChar(u'0'))
                  .arg(structures.at(i));
    return BOM +
           QStringLiteral("<?xml version=\"1.0\"?>\n<img mod=\"%1\" id=\"%2\">\n"
                          "  <cap><![CDATA[%3]]></cap>\n  <mag><![CDATA[]]></mag>\n  %4\n</img>\n")
               .arg(id.left(1), id, caption, hs)
               .toUtf8();
}

// The set of A_9 as it is written by mistake: it names system 8, which module A lacks.
inline QByteArray misnamedSet()
{
    return set(QStringLiteral("A"), QStringLiteral("8"), QStringLiteral("-1"),
               {QStringLiteral("A3001")});
}

inline const QByteArray skullFace =
    image(QStringLiteral("A1003"), QStringLiteral("Bones of the face"),
          {QStringLiteral("Zygomatic bone"), QStringLiteral("Maxilla")});

// Every file of the catalogue but the set of A_9, and but the data file of A1003, the third row of
// the skull's set, when withFace is false.
inline void write(const ContentFolder& content, bool withFace = true)
{
    content.write(QStringLiteral("config.xml"), catalogue());
    // A1004 has no data file: the row yields nothing.
    content.write(QStringLiteral("data/A_1_0_sr.xml"),
                  set(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("0"),
                      {QStringLiteral("A1001"), QStringLiteral("A1002"), QStringLiteral("A1003"),
                       QStringLiteral("A1004")}));
    const QByteArray models = set(QStringLiteral("M"), QStringLiteral("3"), QStringLiteral("0"),
                                  {QStringLiteral("M3001")});
    content.write(QStringLiteral("data/M_1_14_sr.xml"), models);
    content.write(QStringLiteral("data/M_3_0_sr.xml"), models);
    // Its last two rows name a file that is not well-formed and one outside the data folder; both
    // hold a "foramen" that must not be found.
    content.write(QStringLiteral("data/A_3_sr.xml"),
                  set(QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("-1"),
                      {QStringLiteral("A3001"), QStringLiteral("A3002"), QStringLiteral("A3003"),
                       QStringLiteral("../A3004")}));
    content.write(QStringLiteral("data/A3003.xml"),
                  image(QStringLiteral("A3003"), QStringLiteral("Broken file"),
                        {QStringLiteral("Broken foramen")})
                      .chopped(8));
    content.write(QStringLiteral("A3004.xml"),
                  image(QStringLiteral("A3004"), QStringLiteral("Outside"),
                        {QStringLiteral("Outside foramen")}));
    // A_9_sr is missing: a set that cannot be read is skipped.
    content.write(QStringLiteral("data/A1001.xml"),
                  image(QStringLiteral("A1001"), QStringLiteral("Skull, anterior view"),
                        {QStringLiteral("Frontal bone"), QStringLiteral("Nasal bone"),
                         QStringLiteral("Supraorbital foramen")}));
    content.write(QStringLiteral("data/A1002.xml"),
                  image(QStringLiteral("A1002"), QStringLiteral("Foramen magnum, inferior view"),
                        {QStringLiteral("Occipital condyle"), QStringLiteral("Mastoid process")}));
    if (withFace)
        content.write(QStringLiteral("data/A1003.xml"), skullFace);
    content.write(
        QStringLiteral("data/A3001.xml"),
        image(QStringLiteral("A3001"), QStringLiteral("Spinal cord, cross section"),
              {QStringLiteral("Dorsal root ganglion"), QStringLiteral("Vertebral foramen")}));
    content.write(QStringLiteral("data/A3002.xml"),
                  image(QStringLiteral("A3002"), QString(), {QStringLiteral("Cauda equina")}));
    content.write(QStringLiteral("data/M3001.xml"),
                  image(QStringLiteral("M3001"), QStringLiteral("Arm model, anterior"),
                        {QStringLiteral("Biceps brachii"), QStringLiteral("Brachialis")}));
}

} // namespace SearchFixture
