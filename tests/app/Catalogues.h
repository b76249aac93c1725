/*
 * Holds XML documents as inline byte arrays, so that several test sources can include them and
 * share one definition. In the catalogue each id extends its parent's, as in A, A_1, A_1_0 and
 * A_1_0_quiz, while the system A_9 sits in an XML comment and must not turn up as an entry.
 */
#pragma once

#include <QByteArray>

// Small catalogues for the frame's tests.
namespace Catalogues {

// Two modules: a system with a region, and a system without regions.
inline const QByteArray twoModules = R"(<?xml version="1.0" encoding="utf-8"?>
<osmira><![CDATA[Test catalogue]]>
  <mod id="A"><![CDATA[Human Cadaver]]><txt><![CDATA[Select a body system]]></txt>
    <!-- <sys id="A_9"><![CDATA[Hidden]]></sys> -->
    <sys id="A_1"><![CDATA[Skeletal System]]><txt><![CDATA[Select a region]]></txt>
      <reg id="A_1_0"><![CDATA[Skull]]><txt><![CDATA[Select an activity]]></txt>
        <act id="A_1_0_sr"><![CDATA[Self Review]]></act>
        <act id="A_1_0_quiz"><![CDATA[Quiz]]></act>
        <act id="A_1_0_lab"><![CDATA[Lab Practical]]></act>
      </reg>
    </sys>
  </mod>
  <mod id="H"><![CDATA[Histology]]><txt><![CDATA[Select a body system]]></txt>
    <sys id="H_1"><![CDATA[Epithelial Tissue]]><txt><![CDATA[Select an activity]]></txt>
      <act id="H_1_sr"><![CDATA[Self Review]]></act>
      <act id="H_1_quiz"><![CDATA[Quiz]]></act>
      <act id="H_1_lab"><![CDATA[Lab Practical]]></act>
    </sys>
  </mod>
</osmira>
)";

// Its attributes name the region A_1_0 of the catalogue above; like the two after it, the element
// is empty.
inline const QByteArray selfReviewSet = R"(<sr mod="A" sys="1" r="0"></sr>)";
inline const QByteArray quiz = R"(<qz></qz>)";
inline const QByteArray lab = R"(<lp></lp>)";

} // namespace Catalogues
