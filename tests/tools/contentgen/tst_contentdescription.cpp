/*
 * Feeds hand-written catalogue descriptions to DescriptionParser::parse and checks both outcomes.
 * The two reading tests each parse the same sample text afresh, then compare parts of the
 * resulting Catalogue with it, so an edit to the sample has to be matched in their expected
 * counts, ids and names. The fault test runs once per table row, each a short broken description
 * paired with the start of the message it must produce, line number included.
 */
#include "DescriptionParser.h"

#include <QTest>

namespace {

// A small catalogue in the description's own form: two modules, a system with regions and
// one without, a set borrowed from another module, a row repeating an image, the animation
// index with its column break, and rotations.
const char* const smallDescription = R"desc(# A comment line.
catalogue "Sample"

module A "Human Cadaver"
  txt "Select a body system."
  fn "Photographed on black."
  hr
  system A_1 "Skeletal System"
    txt "Select a region."
    region A_1_0 "Skull"
      txt "Select an activity."
      review
        image A2031 "Skull, anterior view" imgsr=63 ot=1 inset=tl outline=skull
          flatbone "Frontal bone" at=50,14 aka="Os frontale"
          bone "Nasal bone" llt=2
          artery "Ophthalmic artery" id=05
          vein "Angular vein"
          nerve "Supraorbital nerve (CN V1)"
        row A2031 imgsr=63 hs=01,05
      commented-act "Animation Quiz"
    region M_1_14 "Models in module A"
      review from=M_3
module M "Anatomical Models"
  system M_3 "Muscular System"
    review
      image M1101 "Arm model" mag=40x
        muscle "Biceps brachii" an=biceps_brachii.mp4
          ask "The highlighted muscle <blank/> the forearm." "flexes" "extends" "rotates" "abducts"
        artery "Artery & vein" llt=1
      image M1102 "Forearm model"
        muscle "Brachioradialis"
    animation-quiz

animations "Muscles"
  prompt "Point at a region."
  region AX_1 "Upper Limb"
    ani biceps_brachii "Biceps brachii"
  newcolumn "More muscles"
  region AX_2 "Lower Limb"
    ani sartorius "Sartorius"

rotations
  folder skull_open layers=9 bone=femur title="Crâne" progress=1
  link A2031 "skull_open/skull.html"
  link A2031 "skull_open/skull.html"
)desc";

// Returns the first structure with that name, as a reference into the image's own list, so the
// image has to outlive the result. A missing name ends the whole test program through qFatal,
// which is why nothing is returned after the loop.
const Structure& structureNamed(const ImageSpec& image, const QString& name)
{
    for (const Structure& s : image.structures) {
        if (s.name == name)
            return s;
    }
    qFatal("no structure %s", qPrintable(name));
}

} // namespace

// The class is declared in a .cpp file, so its moc output has to be included at the end of this
// same file.
class TestContentDescription : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsCatalogue();
    void readsStructures();
    // Qt Test pairs this slot with the next by the _data suffix; renaming one without the other
    // would leave the test without its rows.
    void reportsFaultsWithTheirLine_data();
    void reportsFaultsWithTheirLine();
};

void TestContentDescription::readsCatalogue()
{
    QString error;
    // Decoded as UTF-8 because the sample holds a non-ASCII title, "Crâne", which is compared
    // further down.
    const std::optional<Catalogue> cat =
        DescriptionParser::parse(QString::fromUtf8(smallDescription), &error);
    // QVERIFY2 leaves the slot on failure, so the accesses below never touch an empty optional,
    // and the parser's message appears in the test log.
    QVERIFY2(cat, qPrintable(error));
    QCOMPARE(cat->title, QStringLiteral("Sample"));
    QCOMPARE(cat->modules.size(), 2);
    const Module& a = cat->modules.at(0);
    QCOMPARE(a.title, QStringLiteral("Human Cadaver"));
    QCOMPARE(a.footnote, QStringLiteral("Photographed on black."));
    QCOMPARE(a.separators, 1);

    // Entry ids give the mod, sys and r attributes of the activity files.
    const Entry* skull = cat->entry(QStringLiteral("A_1_0"));
    QVERIFY(skull);
    QCOMPARE(QStringList({skull->mod, skull->sys, skull->r}),
             QStringList({QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("0")}));
    QCOMPARE(skull->commentedAct, QStringLiteral("Animation Quiz"));
    // The image line makes a row itself and the row line adds the second, so both rows show A2031
    // while the image is defined once.
    QCOMPARE(skull->rows.size(), 2);
    QCOMPARE(skull->rows.at(1).img, QStringLiteral("A2031"));
    QCOMPARE(skull->rows.at(1).hs, QStringLiteral("01,05"));
    QCOMPARE(skull->rows.at(0).ot, QStringLiteral("1"));

    // A system opened as a whole belongs to no region; a borrowed set keeps its own module.
    const Entry* models = cat->entry(QStringLiteral("M_3"));
    QVERIFY(models);
    QCOMPARE(models->r, QStringLiteral("-1"));
    QVERIFY(models->animationQuiz);
    const Entry* borrowed = cat->entry(QStringLiteral("M_1_14"));
    QVERIFY(borrowed);
    QCOMPARE(borrowed->sharedFrom, QStringLiteral("M_3"));
    QCOMPARE(borrowed->mod, QStringLiteral("M"));
    // The two rows are those of M_3, images M1101 and M1102. M_3 stands further down in the sample
    // than the set that borrows from it, so from= has to work for entries not yet read.
    QCOMPARE(borrowed->rows.size(), 2);
    // The title comes from the system the region is written under, not from "Muscular System",
    // where the rows come from.
    QCOMPARE(borrowed->systemTitle, QStringLiteral("Skeletal System"));

    // The animation index keeps its order, the column break with its heading.
    QCOMPARE(cat->animations.regions.size(), 3);
    QVERIFY(cat->animations.regions.at(1).newColumn);
    QCOMPARE(cat->animations.regions.at(1).title, QStringLiteral("More muscles"));
    // The index names animations without an extension, and the file list adds .mp4. biceps_brachii
    // is named both by a structure and by the index, yet is listed once.
    QCOMPARE(cat->animationFiles(),
             QStringList({QStringLiteral("biceps_brachii.mp4"), QStringLiteral("sartorius.mp4")}));

    QCOMPARE(cat->rotationFolders.size(), 1);
    QCOMPARE(cat->rotationFolders.first().layers, 9);
    QCOMPARE(cat->rotationFolders.first().title, QStringLiteral("Crâne"));
    // The sample holds the same link line twice, and both are kept: repeated links are neither
    // merged nor refused.
    QCOMPARE(cat->rotationLinks.size(), 2);
}

void TestContentDescription::readsStructures()
{
    QString error;
    const std::optional<Catalogue> cat =
        DescriptionParser::parse(QString::fromUtf8(smallDescription), &error);
    QVERIFY2(cat, qPrintable(error));
    const ImageSpec& skull = cat->image(QStringLiteral("A2031"));
    QCOMPARE(skull.mod, QStringLiteral("A"));
    QVERIFY(skull.darkBackground);
    QCOMPARE(skull.outline, QStringLiteral("skull"));
    QCOMPARE(skull.inset, QStringLiteral("tl"));

    // Ids count on from 01, and from a given id onwards.
    QStringList ids;
    for (const Structure& s : skull.structures)
        ids.append(s.id);
    // The first two structures get 01 and 02, the artery sets 05 itself, and the vein and nerve
    // follow with 06 and 07. The gap at 03 and 04 stays unfilled.
    QCOMPARE(ids, QStringList({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("05"),
                               QStringLiteral("06"), QStringLiteral("07")}));

    const Structure& frontal = structureNamed(skull, QStringLiteral("Frontal bone"));
    QVERIFY(frontal.placed);
    QCOMPARE(frontal.atX, 50.0);
    QCOMPARE(frontal.atY, 14.0);
    QCOMPARE(frontal.synonyms, QStringList({QStringLiteral("Os frontale")}));
    QCOMPARE(structureNamed(skull, QStringLiteral("Nasal bone")).llt, QStringLiteral("2"));
    // Atlas colours: arteries red (2), veins blue (1), nerves yellow (3).
    QCOMPARE(structureNamed(skull, QStringLiteral("Ophthalmic artery")).t, QStringLiteral("2"));
    QCOMPARE(structureNamed(skull, QStringLiteral("Angular vein")).t, QStringLiteral("1"));
    // This name ends in a bracket followed by a quote, which would close a plain raw string early;
    // the desc delimiter around the sample prevents that.
    QCOMPARE(structureNamed(skull, QStringLiteral("Supraorbital nerve (CN V1)")).t,
             QStringLiteral("3"));

    const ImageSpec& arm = cat->image(QStringLiteral("M1101"));
    QVERIFY(!arm.darkBackground);
    QCOMPARE(arm.mag, QStringLiteral("40x"));
    const Structure& biceps = structureNamed(arm, QStringLiteral("Biceps brachii"));
    QCOMPARE(biceps.an, QStringLiteral("biceps_brachii.mp4"));
    QCOMPARE(biceps.facts.size(), 1);
    // The ask line holds the question first and then four choices. The first choice is "flexes",
    // so the question is not counted among them and the written order is kept.
    QCOMPARE(biceps.facts.first().choices.first(), QStringLiteral("flexes"));
    // The ampersand comes back as written, not as an escaped entity.
    QVERIFY(cat->structureNames().contains(QStringLiteral("Artery & vein")));
}

void TestContentDescription::reportsFaultsWithTheirLine_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("expected");

    const QString head = QStringLiteral("module A \"Human Cadaver\"\n"
                                        "  system A_1 \"Skeletal System\"\n"
                                        "    region A_1_0 \"Skull\"\n"
                                        "      review\n");
    const QString image = QStringLiteral("        image A2031 \"Skull\"\n");
    const QString two = QStringLiteral("          bone \"Nasal bone\"\n"
                                       "        image A2032 \"Skull, lateral\"\n"
                                       "          bone \"Parietal bone\"\n");
    QTest::newRow("tab") << QStringLiteral("module A \"Human Cadaver\"\n\tsystem A_1 \"S\"\n")
                         << QStringLiteral("line 2: tab character");
    QTest::newRow("unterminated quote")
        << QStringLiteral("catalogue \"Sample\n")
        << QStringLiteral("line 1: misplaced or unterminated quote");
    QTest::newRow("unknown keyword")
        << QStringLiteral("module A \"Human Cadaver\"\n  sytem A_1 \"S\"\n")
        << QStringLiteral("line 2: unknown keyword \"sytem\" in a module");
    QTest::newRow("module code") << QStringLiteral("module X \"Other\"\n")
                                 << QStringLiteral("line 1: module code");
    QTest::newRow("image id") << head + QStringLiteral("        image A20 \"Skull\"\n")
                              << QStringLiteral("line 5: bad image id \"A20\"");
    QTest::newRow("structure kind") << head + image + QStringLiteral("          bonne \"Vomer\"\n")
                                    << QStringLiteral("line 6: unknown structure kind \"bonne\"");
    QTest::newRow("colour class") << head + image + QStringLiteral("          bone \"Vomer\" t=7\n")
                                  << QStringLiteral("line 6: t must be 0 to 3");
    // The value is a well-formed pair like the accepted 50,14, so this row tests the size of the
    // numbers, not the syntax.
    QTest::newRow("placement") << head + image +
                                      QStringLiteral("          bone \"Vomer\" at=120,5\n")
                               << QStringLiteral("line 6: at must be X,Y");
    QTest::newRow("part of another outline")
        << head + QStringLiteral("        image A2031 \"Kidney\" outline=kidney\n"
                                 "          organ \"Renal cortex\" part=cortex\n"
                                 "          organ \"Left ventricle\" part=left-ventricle\n")
        << QStringLiteral("line 7: outline \"kidney\" has no part \"left-ventricle\"");
    // The shared image line sets no outline, so the same part=cortex that passes in the row above
    // is refused here.
    QTest::newRow("part without an outline")
        << head + image + QStringLiteral("          organ \"Renal cortex\" part=cortex\n")
        << QStringLiteral("line 6: outline \"\" has no part \"cortex\"");
    QTest::newRow("hotspot id twice")
        << head + image +
               QStringLiteral("          bone \"Vomer\" id=01\n          bone \"Vomer\" id=01\n")
        << QStringLiteral("line 7: hotspot id 01 used twice");
    QTest::newRow("mixed kinds")
        << head + image +
               QStringLiteral("          bone \"Vomer\"\n          nucleus \"Nucleus\"\n")
        << QStringLiteral("line 5: image A2031 mixes histology and gross structure kinds");
    QTest::newRow("name") << head + image + QStringLiteral("          bone \"Vomer/left\"\n")
                          << QStringLiteral("line 6: structure name holds a character");
    QTest::newRow("row of an unknown image")
        << head + image + two + QStringLiteral("        row A9999\n")
        << QStringLiteral("line 9: row names undefined image A9999");
    // A2031 has a single structure here, numbered 01, so the first id in hs is found and only 04
    // is reported.
    QTest::newRow("row of an unknown hotspot")
        << head + image + two + QStringLiteral("        row A2031 hs=01,04\n")
        << QStringLiteral("line 9: set A_1_0: image A2031 has no hotspot 04");
    // Reported at the region line that names the set. Several rows above, such as the mixed kinds,
    // also hold a single image but expect their own fault, so this check must not get ahead of
    // those.
    QTest::newRow("set of one row") << head + image + QStringLiteral("          bone \"Vomer\"\n")
                                    << QStringLiteral("line 3: set A_1_0 holds fewer than 2 rows");
    QTest::newRow("animation not in the index")
        << head + image + QStringLiteral("          muscle \"Masseter\" an=masseter.mp4\n") + two
        << QStringLiteral(
               "line 6: image A2031: animation masseter.mp4 is not in the animation index");
    // Image A2031 and folder femur both exist; the link fails because its path starts with tibia,
    // which no folder line declares.
    QTest::newRow("rotation link")
        << head + image + two +
               QStringLiteral(
                   "rotations\n  folder femur layers=1\n  link A2031 \"tibia/tibia.html\"\n")
        << QStringLiteral(
               "line 11: rotation link A2031 -> tibia/tibia.html names no image or folder");
}

void TestContentDescription::reportsFaultsWithTheirLine()
{
    QFETCH(QString, description);
    QFETCH(QString, expected);
    QString error;
    // A fault must leave the result empty as well as fill in the message.
    QVERIFY(!DescriptionParser::parse(description, &error));
    // Only the start is compared, so a row may leave out the end of a message, but the line number
    // and its colon must match exactly.
    QVERIFY2(error.startsWith(expected), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestContentDescription)
#include "tst_contentdescription.moc"
