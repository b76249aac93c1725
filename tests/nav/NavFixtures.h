/*
 * Builds in memory the XML catalogues, data files and pictures that the navigation tests run on.
 * Ids tie the parts together: an entry such as A_3 has activities A_3_sr, A_3_quiz and so on, and
 * an activity's data file is named after its id. acts() supplies the activities inside modules(),
 * while panelModule is written out by hand and panelModuleActs names the same activities for
 * writeActivityFiles(). The functions and constants are inline, so several sources can include
 * them without clashing definitions.
 */
#pragma once

#include "ContentFolder.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

// Small catalogues and content for the navigation tests.
namespace NavFixtures {

// Three activities of one entry, in the given order of kinds.
inline QByteArray acts(const QString& id, const QStringList& kinds = {"sr", "quiz", "lab"})
{
    // A kind that is not listed here gets an empty title, since value() falls back to an empty
    // string; its act element is still written.
    static const QHash<QString, QString> names = {{"sr", "Self Review"},
                                                  {"quiz", "Quiz"},
                                                  {"lab", "Lab Practical"},
                                                  {"aq", "Animation Quiz"}};
    QByteArray out;
    // The order of kinds becomes the order of the act elements. For id A_1 and kind quiz the
    // element gets the id A_1_quiz and the title Quiz.
    for (const QString& k : kinds)
        out += QStringLiteral("<act id=\"%1_%2\"><![CDATA[%3]]></act>")
                   .arg(id, k, names.value(k))
                   .toUtf8();
    return out;
}

// n modules, each with one system that opens as a whole.
inline QByteArray modules(int n)
{
    // codes and titles run in parallel with five entries each, so n must lie between 0 and 5: at()
    // does not accept an index past the end. With n = 0 the catalogue has a root and no modules.
    static const QStringList codes = {"A", "M", "H", "C", "P"};
    static const QStringList titles = {"Human Cadaver", "Anatomical Models", "Histology",
                                       "Cat (including Sheep Organs and Cow Eyes)", "Fetal Pig"};
    QByteArray out = "<osmira><![CDATA[Test]]>";
    for (int m = 0; m < n; ++m) {
        const QString code = codes.at(m);
        // For m = 1 this gives module M with system M_1, to which acts() below adds M_1_sr,
        // M_1_quiz and M_1_lab.
        out += QStringLiteral("<mod id=\"%1\"><![CDATA[%2]]><txt><![CDATA[Pick]]></txt>"
                              "<sys id=\"%1_1\"><![CDATA[System %1]]>")
                   .arg(code, titles.at(m))
                   .toUtf8();
        out += acts(code + QStringLiteral("_1"));
        out += "</sys></mod>";
    }
    return out + "</osmira>";
}

// One module with two divided systems, a separator written in capitals, a system that opens
// as a whole, one with nothing but a prompt, and a footnote; a second module after it.
inline const QByteArray panelModule = R"(<?xml version="1.0" encoding="utf-8"?>
<osmira><![CDATA[Test]]>
  <mod id="A"><![CDATA[Human Cadaver]]><txt><![CDATA[Select a body system]]></txt>
    <sys id="A_1"><![CDATA[Skeletal System]]><txt><![CDATA[Select a region]]></txt>
      <reg id="A_1_0"><![CDATA[Axial Skeleton]]><txt><![CDATA[Pick]]></txt>
        <act id="A_1_0_sr"><![CDATA[Self Review]]></act>
        <act id="A_1_0_quiz"><![CDATA[Quiz]]></act>
        <act id="A_1_0_lab"><![CDATA[Lab Practical]]></act>
      </reg>
      <reg id="A_1_1"><![CDATA[Appendicular Skeleton]]><txt><![CDATA[Pick]]></txt>
        <act id="A_1_1_sr"><![CDATA[Self Review]]></act>
        <act id="A_1_1_quiz"><![CDATA[Quiz]]></act>
        <act id="A_1_1_lab"><![CDATA[Lab Practical]]></act>
      </reg>
    </sys>
    <sys id="A_2"><![CDATA[Muscular System]]><txt><![CDATA[Select a region]]></txt>
      <reg id="A_2_0"><![CDATA[Upper Limb]]><txt><![CDATA[Pick]]></txt>
        <act id="A_2_0_sr"><![CDATA[Self Review]]></act>
        <act id="A_2_0_quiz"><![CDATA[Quiz]]></act>
        <act id="A_2_0_lab"><![CDATA[Lab Practical]]></act>
      </reg>
    </sys>
    <HR/>
    <sys id="A_3"><![CDATA[Nervous System]]><txt><![CDATA[Pick]]></txt>
      <act id="A_3_lab"><![CDATA[Lab Practical]]></act>
      <act id="A_3_quiz"><![CDATA[Quiz]]></act>
      <act id="A_3_sr"><![CDATA[Self Review]]></act>
    </sys>
    <sys id="A_4"><![CDATA[Coming Soon]]><txt><![CDATA[Nothing yet]]></txt></sys>
    <fn><![CDATA[  Dissected specimens.  ]]></fn>
  </mod>
  <mod id="C"><![CDATA[Cat (including Sheep Organs and Cow Eyes)]]><txt><![CDATA[Pick]]></txt>
    <sys id="C_1"><![CDATA[Muscular System]]><txt><![CDATA[Pick]]></txt>
      <act id="C_1_sr"><![CDATA[Self Review]]></act>
      <act id="C_1_quiz"><![CDATA[Quiz]]></act>
      <act id="C_1_lab"><![CDATA[Lab Practical]]></act>
      <act id="C_1_aq"><![CDATA[Animation Quiz]]></act>
    </sys>
  </mod>
</osmira>
)";

inline QByteArray jpeg(QSize size, QColor color)
{
    // RGB32 carries no alpha, which JPEG could not store. The compression is lossy, so pixels read
    // back may differ a little from color.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into bytes, which is declared first and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// The data files of every act id listed, with roots by kind.
inline void writeActivityFiles(const ContentFolder& content, const QStringList& ids)
{
    for (const QString& id : ids) {
        // The root differs from the ending of the id for two kinds: quiz becomes qz and lab
        // becomes lp. An id with none of the endings tested below keeps sr. A_3_lab, for example,
        // leads to data/A_3_lab.xml with one empty lp element.
        QByteArray root = "sr";
        if (id.endsWith(u"_quiz"))
            root = "qz";
        else if (id.endsWith(u"_lab"))
            root = "lp";
        else if (id.endsWith(u"_aq"))
            root = "aq";
        content.write(QStringLiteral("data/%1.xml").arg(id), "<" + root + "/>");
    }
}

// Keep this in step with the act ids in panelModule: three for each of A_1_0, A_1_1, A_2_0 and A_3
// and four for C_1, 16 in all. A_4 has no activities and so no id here. An id left out would make
// the catalogue name a file that writeActivityFiles() has not written.
inline const QStringList panelModuleActs = {"A_1_0_sr",   "A_1_0_quiz", "A_1_0_lab", "A_1_1_sr",
                                            "A_1_1_quiz", "A_1_1_lab",  "A_2_0_sr",  "A_2_0_quiz",
                                            "A_2_0_lab",  "A_3_sr",     "A_3_quiz",  "A_3_lab",
                                            "C_1_sr",     "C_1_quiz",   "C_1_lab",   "C_1_aq"};

} // namespace NavFixtures
