/*
 * Builds a small valid content folder in a temporary place, damages it and compares the problem
 * lines that ContentChecker and the command line tool report. Fixture writes the files of
 * validBase(), and each test makes its own, so damage does not carry over. Faults made by a single
 * edit are rows of a table: oneFault_data() names the file, the edit and the expected lines, and
 * oneFault() applies them. The label and panel tests draw real JPEG pictures and place text by
 * coordinates, because they check geometry and contrast.
 */
#include "ContentChecker.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Only the start of a JPEG, with no picture behind it. That is enough for the base to pass, and
// the case "thumbnail not jpeg" replaces just the first three bytes.
const QByteArray JPEG("\xFF\xD8\xFF\xE0 jpeg");
// The case "empty pronunciation" removes these three bytes, which leaves a file of length 0.
const QByteArray MP3("ID3");
// An MP4 file has its ftyp mark at byte 4, after a four-byte size, so four filler bytes come
// first.
const QByteArray MP4("....ftypisom");

// The labels of the items stand side by side, each 120 units right of the one before.
QByteArray hotspotItem(const QByteArray& id, const QList<QByteArray>& markers,
                       const QByteArray& shape = "hotspot")
{
    // Item 01 gets x = 20, item 02 gets 140 and item 03 gets 260. The id must be a number for
    // this.
    const QByteArray x = QByteArray::number(20 + 120 * (id.toInt() - 1));
    // The shape carries its name in inkscape:label, label and markers carry theirs in data-name.
    // The id attributes are prefixed with the item's id to stay unique within the artwork.
    QByteArray item = "<g id=\"hs_" + id + "\"><path id=\"" + id + "_shape\" inkscape:label=\"" +
                      shape + "\" d=\"M0 0h9v9z\"/><text id=\"" + id +
                      "_label_tf\" data-name=\"label_tf\" x=\"" + x + "\" y=\"20\">name</text>";
    // Each marker sits below its label at the same x. A plain leader (llt 0) needs only
    // snap_point; the bracket (1) and split (2) leaders need snap_point01 and snap_point02 as
    // well.
    for (const QByteArray& marker : markers)
        item += "<circle id=\"" + id + "_" + marker + "\" data-name=\"" + marker + "\" cx=\"" + x +
                "\" cy=\"60\" r=\"1\"/>";
    return item + "</g>";
}

// The last argument is the name of the element that holds the answers: mc in a quiz, sa in a lab
// set. One right answer stands in c and one wrong one in ic. Image A0001 and hotspot 01 both exist
// in the base.
QByteArray question(int number, const QByteArray& kind, const QByteArray& answers)
{
    // Pads to two digits, so 1 becomes "01" and 17 stays "17"; the table's edits and expected
    // lines use these ids.
    const QByteArray id = QByteArray::number(number).rightJustified(2, '0');
    return "<q id=\"" + id + "\" t=\"" + kind + "\" img=\"A0001\" ot=\"0\" hs=\"01\">" +
           "<txt><![CDATA[Name the <blank/> structure]]></txt><" + answers +
           "><c>Crista galli</c><ic>Vomer</ic></" + answers + "></q>";
}

QByteArray assessment(const QByteArray& root, const QByteArray& answers)
{
    QByteArray xml = "<" + root + " mod=\"A\" sys=\"1\" r=\"0\" t=\"0\">";
    // Questions 1 to 16 get t 0 and 17 to 20 get t 1. These 16 and 4 are exactly what the checker
    // demands, so changing the t of one question makes a pool too small.
    for (int i = 1; i <= 20; ++i)
        xml += question(i, i <= 16 ? "0" : "1", answers);
    return xml + "</" + root + ">";
}

QByteArray animationQuestion(int number)
{
    // The id is not padded here, unlike in question(). The table calls this function again to get
    // the exact text it has to cut out.
    return "<q id=\"" + QByteArray::number(number) + "\" an=\"quiz.mp4\"><txt>What moves?</txt>" +
           "<mc><c>Jaw</c><ic>Arm</ic></mc></q>";
}

QByteArray animationQuiz()
{
    QByteArray xml = "<aq mod=\"A\" sys=\"1\" r=\"0\">";
    // Ten is the smallest number accepted, so taking one question away is already a fault.
    for (int i = 1; i <= 10; ++i)
        xml += animationQuestion(i);
    return xml + "</aq>";
}

// The smallest content folder that uses every file kind, each file referenced once or more:
// one region with all four activities, a layered image pair (the deeper layer needs no
// thumbnail), one leader of each kind, an animation index and a two-layer rotation.
QMap<QString, QByteArray> validBase()
{
    // Declares the xlink and inkscape prefixes that the artwork uses; without the declarations the
    // XML would not be namespace-well-formed.
    const QByteArray svgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                               "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                               "viewBox=\"0 0 400 300\">";
    // The files differ in encoding: two begin with a UTF-8 byte order mark, and the rotation
    // description is ISO-8859-1 with a raw E4 byte. Its literal is split after \xE4 because the
    // letters d and e are hex digits and would be read as part of the escape. A0001 links its
    // photograph as a file, A0002 embeds it, so there is no images/A0002.jpg. A hotspot's text
    // gives its sound file, such as Vomer for audio/Vomer.mp3, and both entries of rotate.xml lead
    // to rotations/skull/full.xml.
    return {
        {"config.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- shipped catalogue -->\n"
         "<osmira><![CDATA[Osmira]]><mod id=\"A\"><![CDATA[Human Cadaver]]><txt>Pick</txt>"
         "<sys id=\"A_1\"><![CDATA[Skull]]><txt>Pick</txt>"
         "<reg id=\"A_1_0\"><![CDATA[Cranium]]><txt>Pick</txt>"
         "<act id=\"A_1_0_sr\"><![CDATA[Self Review]]></act>"
         "<act id=\"A_1_0_quiz\"><![CDATA[Quiz]]></act>"
         "<act id=\"A_1_0_lab\"><![CDATA[Lab Practical]]></act>"
         "<act id=\"A_1_0_aq\"><![CDATA[Animation Quiz]]></act>"
         "</reg></sys></mod></osmira>"},
        {"images/ui/A.jpg", JPEG},
        {"data/A_1_0_sr.xml",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<sr mod=\"A\" sys=\"1\" r=\"0\">"
         "<r id=\"01\" img=\"A0001\" imgsr=\"-1\" ot=\"0\" sd=\"1\" sl=\"1\" pm=\"0\" pmo=\"0\" "
         "hs=\"01,02,03\"/>"
         "<r id=\"02\" img=\"A0002\" imgsr=\"-1\" ot=\"0\" sd=\"1\" sl=\"2\" pm=\"0\" pmo=\"0\" "
         "hs=\"01\"/></sr>"},
        {"data/A_1_0_quiz.xml", assessment("qz", "mc")},
        {"data/A_1_0_lab.xml", assessment("lp", "sa")},
        {"data/A_1_0_aq.xml", animationQuiz()},
        {"data/A0001.xml",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<img mod=\"A\" id=\"A0001\">"
         "<cap><![CDATA[Skull, lateral view]]></cap><mag><![CDATA[]]></mag>"
         "<hs id=\"01\" llt=\"0\" t=\"0\"><![CDATA[Crista galli]]></hs>"
         "<hs id=\"02\" llt=\"1\" t=\"1\" an=\"frontal.mp4\"><![CDATA[Frontal bone]]></hs>"
         "<hs id=\"03\" llt=\"2\" t=\"2\"><![CDATA[Nasal bone]]></hs></img>"},
        {"images/A0001.svg",
         svgOpen + "<image xlink:href=\"A0001.jpg\" width=\"400\" height=\"300\"/>" +
             hotspotItem("01", {"snap_point"}) +
             hotspotItem("02", {"snap_point", "snap_point01", "snap_point02"}, "hot_spot") +
             hotspotItem("03", {"snap_point", "snap_point01", "snap_point02"}) +
             "<rect id=\"thumbnail\" width=\"40\" height=\"30\"/></svg>"},
        {"images/A0001.jpg", JPEG},
        {"data/A0002.xml", "<img mod=\"A\" id=\"A0002\"><cap>Deeper layer</cap><mag/>"
                           "<hs id=\"01\" llt=\"0\" t=\"\"><![CDATA[Vomer]]></hs></img>"},
        {"images/A0002.svg", svgOpen + "<image xlink:href=\"data:image/jpeg;base64,/9j/4A==\"/>" +
                                 hotspotItem("01", {"snap_point"}) + "</svg>"},
        {"thumb/A0001.jpg", JPEG},
        {"thumb/Checkmark15x15.jpg", JPEG},
        {"audio/Crista galli.mp3", MP3},
        {"audio/Frontal bone.mp3", MP3},
        {"audio/Nasal bone.mp3", MP3},
        {"audio/Vomer.mp3", MP3},
        {"animations/frontal.mp4", MP4},
        {"animations/quiz.mp4", MP4},
        {"animations/temporalis.mp4", MP4},
        {"sdb/AX.xml",
         "<sdb mod=\"AX\"><anidx id=\"AX\"><![CDATA[Muscles]]><txt>Point at a region</txt>"
         "<reg id=\"AX_1\"><![CDATA[Head and Neck]]><txt>Pick</txt>"
         "<ani id=\"temporalis\">Temporalis</ani></reg></anidx></sdb>"},
        {"rotate.xml", "<rotate><img id=\"A0001\" link=\"skull/skull-01.html\"/>"
                       "<img id=\"A0002\" link=\"skull/skull-01.html\"/></rotate>"},
        {"rotations/skull/full.xml",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<vr layers=\"2\" activelayer=\"1\" title=\"Sch\xE4"
         "del\">"
         "<img src=\"rotations/skull/a1.jpg\" width=\"500\" height=\"500\"/>"
         "<img src=\"rotations/skull/a2.jpg\"/><img src=\"rotations/skull/a3.jpg\"/>"
         "<img src=\"rotations/skull/a4.jpg\"/></vr>"},
        {"rotations/skull/a1.jpg", JPEG},
        {"rotations/skull/a2.jpg", JPEG},
        {"rotations/skull/a3.jpg", JPEG},
        {"rotations/skull/a4.jpg", JPEG},
    };
}

// A content folder built from the valid base in a temporary folder.
class Fixture
{
public:
    Fixture()
    {
        const QMap<QString, QByteArray> files = validBase();
        for (auto it = files.begin(); it != files.end(); ++it)
            write(it.key(), it.value());
    }

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    QByteArray read(const QString& name) const
    {
        QFile file(filePath(name));
        // A file that cannot be opened reads as empty. In oneFault() the text to replace is then
        // not found and the test fails there.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void write(const QString& name, const QByteArray& bytes) const
    {
        // QFile does not create folders, so those on the way to the file are made first.
        QDir().mkpath(QFileInfo(filePath(name)).path());
        QFile file(filePath(name));
        // On failure QVERIFY marks the test as failed but returns only from write(); the caller
        // carries on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    int fileCount() const
    {
        int count = 0;
        // Walks the subfolders too. The count goes up before next() steps on, so each file counts
        // once.
        for (QDirIterator it(path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();
             it.next())
            ++count;
        return count;
    }

private:
    QTemporaryDir m_dir;
};

// As text, a mismatch makes QCOMPARE print the first line that differs.
QStringList lines(const QList<Problem>& problems)
{
    QStringList out;
    for (const Problem& problem : problems)
        out.append(problem.toString());
    return out;
}

struct Run
{
    // Stays -1 when the tool does not finish in time, which matches none of the statuses 0, 1 and
    // 2 that the tests expect.
    int status = -1;
    QStringList output;
};

Run runTool(const QStringList& arguments)
{
    QProcess tool;
    // The path of the tool comes from the build as a macro, which has to be a string literal.
    tool.start(QStringLiteral(OSMIRA_CHECK_TOOL), arguments);
    if (!tool.waitForFinished(30000))
        return {};
    // Only standard output is kept. Skipping empty parts drops the piece after the last line
    // break, so the list holds just the lines.
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    return {tool.exitCode(), text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)};
}

// A JPEG of the given size, black but for a white block.
QByteArray picture(QSize size, const QRect& white)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    // The painter is a temporary and ends with this statement, so the image is no longer being
    // painted on when it is saved.
    QPainter(&image).fillRect(white, Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The high quality keeps the areas close to pure black and white, on which the contrast
    // figures in unreadablePanel() rest.
    image.save(&buffer, "JPEG", 95);
    return bytes;
}

// A hotspot of an artwork shown at scale 1 (742 x 538), its label's top-left corner at (x, y)
// and its leader touching the structure at snap.
QByteArray labelledItem(const QByteArray& id, QPointF label, QPointF snap)
{
    const auto n = [](double v) { return QByteArray::number(v); };
    // The y of an SVG text is its baseline, not its top, so 11.16 is added, which is 0.93 of the
    // font size 12: a label with its top at 60 gets the baseline 71.16. The shape is named by
    // data-name here and by inkscape:label in hotspotItem(), and both are accepted.
    return "<g id=\"hs_" + id +
           "\"><path data-name=\"hotspot\" d=\"M0 0h9v9z\"/>"
           "<text data-name=\"label_tf\" font-size=\"12\" x=\"" +
           n(label.x()) + "\" y=\"" + n(label.y() + 11.16) +
           "\">label</text><circle data-name=\"snap_point\" cx=\"" + n(snap.x()) + "\" cy=\"" +
           n(snap.y()) + "\" r=\"1\"/></g>";
}

QByteArray hotspotRecord(const QByteArray& id, const QByteArray& name)
{
    // Leader kind 0, so the single snap_point that labelledItem() draws is enough.
    return "<hs id=\"" + id + "\" llt=\"0\" t=\"0\"><![CDATA[" + name + "]]></hs>";
}

} // namespace

// Qt Test calls the slots in the order declared here, and oneFault() once for each row that
// oneFault_data() adds.
class TestContentChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validBaseIsClean();
    void oneFault_data();
    void oneFault();
    void symbolicLinkOutsideIsRefused();
    void toolStatusAndSummary();
    void unreadableLabels();
    void labelsAtStageSize();
    void unreadablePanel();
    void toolUsageErrors();
};

void TestContentChecker::validBaseIsClean()
{
    const Fixture fixture;
    ContentChecker checker(fixture.path());
    // Compared with an empty list rather than by its length, so that a failure shows the
    // unexpected line. This call also has to come before filesChecked(), which reports on the run.
    QCOMPARE(lines(checker.checkAll()), QStringList());
    // Every file of the base is referenced, and a file referenced twice counts once.
    QCOMPARE(checker.filesChecked(), fixture.fileCount());
}

// Each case breaks the valid base in one place: it replaces the first occurrence of `before`
// in `file` by `after`, or removes the file when `before` is empty.
void TestContentChecker::oneFault_data()
{
    // The names must match those that oneFault() fetches.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("expected");

    // The row's name doubles as the file name, and the empty `before` tells oneFault() to delete
    // the file.
    const auto remove = [](const char* name, const QString& line) {
        QTest::newRow(name) << QString::fromLatin1(name) << QByteArray() << QByteArray()
                            << QStringList{line};
    };
    // `after` may be empty, which cuts the text out. `before` may not, since that would delete the
    // whole file.
    const auto edit = [](const char* tag, const char* name, const QByteArray& before,
                         const QByteArray& after, const QStringList& expected) {
        QTest::newRow(tag) << QString::fromLatin1(name) << before << after << expected;
    };

    // Catalogue and activity files.
    remove("config.xml", "config.xml: missing catalogue");
    remove("data/A_1_0_quiz.xml",
           "data/A_1_0_quiz.xml: missing activity file, named in config.xml");
    remove("images/ui/A.jpg", "images/ui/A.jpg: missing module picture, named in config.xml");
    edit("entry without lab", "config.xml", "<act id=\"A_1_0_lab\"><![CDATA[Lab Practical]]></act>",
         "", {"config.xml: reg \"A_1_0\" lists no Lab Practical activity"});
    // The id becomes data/../../aq.xml. One ".." leaves data and the second leaves the content
    // folder, so the path is refused instead of being reported as missing.
    edit("activity outside", "config.xml", "A_1_0_aq", "../../aq",
         {"config.xml: activity file \"data/../../aq.xml\" leads outside the content folder"});
    // The entity is declared but not used: the declaration alone is the fault.
    edit("entity declaration", "config.xml", "<osmira>",
         "<!DOCTYPE osmira [<!ENTITY a \"aaaa\">]><osmira>",
         {"config.xml: declares entities, which content files may not"});
    edit("malformed set", "data/A_1_0_sr.xml", "</sr>", "",
         {"data/A_1_0_sr.xml: not well-formed XML at line 2, column 190: Premature end of "
          "document"});

    // Self-review rows.
    edit("unknown hotspot in row", "data/A_1_0_sr.xml", "hs=\"01,02,03\"", "hs=\"01,02,04\"",
         {"data/A_1_0_sr.xml: row \"01\" names hotspot \"04\", which data/A0001.xml lacks"});
    // Only the first occurrence changes, so row 02 keeps its -1 and is not reported.
    edit("sub-region out of range", "data/A_1_0_sr.xml", "imgsr=\"-1\"", "imgsr=\"92\"",
         {"data/A_1_0_sr.xml: row \"01\" has unknown sub-region imgsr \"92\""});
    remove("thumb/A0001.jpg", "thumb/A0001.jpg: missing thumbnail, named in data/A_1_0_sr.xml");
    // The file keeps its .jpg name but now begins like a PNG, so the check has to look at the
    // bytes.
    edit("thumbnail not jpeg", "thumb/A0001.jpg", "\xFF\xD8\xFF", "\x89PNG",
         {"thumb/A0001.jpg: not a JPEG picture"});

    // Image data files, reported once however many activities show the image.
    remove("data/A0001.xml", "data/A0001.xml: missing image data file, named in data/A_1_0_sr.xml");
    remove("data/A0002.xml", "data/A0002.xml: missing image data file, named in data/A_1_0_sr.xml");
    // The artwork is looked up by the id inside the file, not by the file's name, so one edit
    // gives two problems.
    edit("id differs from file name", "data/A0002.xml", "id=\"A0002\"", "id=\"A0003\"",
         {"data/A0002.xml: img id \"A0003\" differs from the file name",
          "images/A0003.svg: missing artwork, named in data/A0002.xml"});
    edit("unknown leader kind", "data/A0002.xml", "llt=\"0\"", "llt=\"7\"",
         {"data/A0002.xml: hotspot \"01\" has unknown leader kind llt \"7\""});
    remove("audio/Nasal bone.mp3",
           "audio/Nasal bone.mp3: missing pronunciation, named in data/A0001.xml");
    edit("empty pronunciation", "audio/Vomer.mp3", "ID3", "",
         {"audio/Vomer.mp3: empty pronunciation"});
    // The hotspot's text is used as the file name, so it can carry a path: audio, then three steps
    // up.
    edit("pronunciation outside", "data/A0002.xml", "Vomer", "../../../Vomer",
         {"data/A0002.xml: pronunciation \"audio/../../../Vomer.mp3\" leads outside the content "
          "folder"});
    // The expected text holds a backslash and an n, not a line break. A problem thus stays on one
    // line even when a name contains a break.
    edit("line break in a name", "data/A0002.xml", "Vomer", "Vo\nmer",
         {"audio/Vo\\nmer.mp3: missing pronunciation, named in data/A0002.xml"});
    remove("animations/frontal.mp4",
           "animations/frontal.mp4: missing animation video, named in data/A0001.xml");

    // Artwork items and markers.
    remove("images/A0001.svg", "images/A0001.svg: missing artwork, named in data/A0001.xml");
    // Ids are compared as text: hs_3 does not stand for hs_03.
    edit("hotspot item missing", "images/A0001.svg", "id=\"hs_03\"", "id=\"hs_3\"",
         {"images/A0001.svg: no item hs_03 for hotspot \"03\" of data/A0001.xml"});
    // The inner group is closed at once, so the item's own end tag closes the new layer and the
    // XML stays well-formed. An hs_01 exists, but not at the top level, and does not count.
    edit("item nested below top level", "images/A0002.svg", "<g id=\"hs_01\">",
         "<g id=\"layer\"><g id=\"hs_01\"></g>",
         {"images/A0002.svg: no item hs_01 for hotspot \"01\" of data/A0002.xml"});
    edit("hotspot shape missing", "images/A0001.svg", "inkscape:label=\"hot_spot\"",
         "inkscape:label=\"shape\"",
         {"images/A0001.svg: hs_02 has no hotspot shape (hotspot or hot_spot)"});
    // The id 01_label_tf remains, but it is not taken as the name.
    edit("label anchor missing", "images/A0001.svg", "data-name=\"label_tf\"", "",
         {"images/A0001.svg: hs_01 has no label_tf"});
    // The closing quote matters: without it the text would also match snap_point01.
    edit("snap point missing", "images/A0001.svg", "data-name=\"snap_point\"", "",
         {"images/A0001.svg: hs_01 has no snap_point"});
    // The first snap_point01 belongs to item 02, as item 01 has none.
    edit("bracket end missing", "images/A0001.svg", "data-name=\"snap_point01\"", "",
         {"images/A0001.svg: hs_02 has no snap_point01, which its bracket leader needs"});
    // The first snap_point02 is in item 02, so the search text includes the id to reach item 03.
    edit("split end missing", "images/A0001.svg",
         "id=\"03_snap_point02\" data-name=\"snap_point02\"", "id=\"03_snap_point02\"",
         {"images/A0001.svg: hs_03 has no snap_point02, which its split leader needs"});
    remove("images/A0001.jpg", "images/A0001.jpg: missing photograph, named in images/A0001.svg");
    // The link is taken relative to the artwork's folder images, so two steps up leave the content
    // folder.
    edit("photograph outside", "images/A0001.svg", "\"A0001.jpg\"", "\"../../A0001.jpg\"",
         {"images/A0001.svg: photograph \"images/../../A0001.jpg\" leads outside the content "
          "folder"});
    edit("photograph plain href", "images/A0001.svg", "xlink:href=", "href=",
         {"images/A0001.svg: photograph links with href; only xlink:href is read"});

    // Question pools and their answers.
    edit("quiz pool too small", "data/A_1_0_quiz.xml", "t=\"0\" img", "t=\"1\" img",
         {"data/A_1_0_quiz.xml: pool too small: 15 questions with t \"0\", 16 needed"});
    // Question 17 is the first with t 1; moving it to t 0 leaves 3 of the 4 needed.
    edit("lab pool too small", "data/A_1_0_lab.xml", "id=\"17\" t=\"1\"", "id=\"17\" t=\"0\"",
         {"data/A_1_0_lab.xml: pool too small: 3 questions with t \"1\", 4 needed"});
    // The right answer becomes a wrong one, so the question still has two choices but none that is
    // correct.
    edit("quiz without correct choice", "data/A_1_0_quiz.xml", "<c>Crista galli</c>",
         "<ic>Crista galli</ic>",
         {"data/A_1_0_quiz.xml: question \"01\" has no correct answer (mc/c)"});
    edit("lab without accepted answer", "data/A_1_0_lab.xml", "<c>Crista galli</c>", "",
         {"data/A_1_0_lab.xml: question \"01\" has no correct answer (sa/c)"});
    // The quiz file does not mention this picture. Having a quiz is what requires it, so the
    // message gives the quiz as the origin.
    remove("thumb/Checkmark15x15.jpg",
           "thumb/Checkmark15x15.jpg: missing check mark picture, named in data/A_1_0_quiz.xml");
    // Takes away the last of the ten questions, leaving 9.
    edit("animation quiz too small", "data/A_1_0_aq.xml", animationQuestion(10), "",
         {"data/A_1_0_aq.xml: pool too small: 9 questions, 10 needed"});
    remove("animations/quiz.mp4",
           "animations/quiz.mp4: missing animation video, named in data/A_1_0_aq.xml");

    // Animation index and rotations.
    remove("sdb/AX.xml", "sdb/AX.xml: missing animation index");
    remove("animations/temporalis.mp4",
           "animations/temporalis.mp4: missing animation video, named in sdb/AX.xml");
    remove("rotate.xml", "rotate.xml: missing rotation list");
    remove("rotations/skull/full.xml",
           "rotations/skull/full.xml: missing rotation description, named in rotate.xml");
    remove("rotations/skull/a3.jpg",
           "rotations/skull/a3.jpg: missing rotation frame, named in rotations/skull/full.xml");
    // Four frames over two layers give two each; over three layers one frame is left over. The
    // attribute in capitals must still be read, or the count of 3 would not appear.
    edit("frames not a multiple of layers", "rotations/skull/full.xml", "layers=\"2\"",
         "LAYERS=\"3\"", {"rotations/skull/full.xml: 4 frames are not a multiple of 3 layers"});
    // Frame paths start at the content folder, not at the folder of full.xml. From there
    // "../a4.jpg" would still lie inside.
    edit("frame outside", "rotations/skull/full.xml", "rotations/skull/a4.jpg", "../a4.jpg",
         {"rotations/skull/full.xml: rotation frame \"../a4.jpg\" leads outside the content "
          "folder"});
}

void TestContentChecker::oneFault()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, expected);

    const Fixture fixture;
    if (before.isEmpty()) {
        QVERIFY(QFile::remove(fixture.filePath(file)));
    } else {
        QByteArray bytes = fixture.read(file);
        // Takes the first occurrence only, which the rows rely on when a text appears several
        // times.
        const qsizetype at = bytes.indexOf(before);
        // Without this check, an edit that no longer matches would pass -1 on to replace().
        QVERIFY2(at >= 0, "the case must change the file");
        fixture.write(file, bytes.replace(at, before.size(), after));
    }
    // The whole list is compared, so each row also states that its fault causes no further lines.
    // A missing quiz file, for example, brings no complaint about its questions.
    QCOMPARE(lines(ContentChecker(fixture.path()).checkAll()), expected);
}

void TestContentChecker::symbolicLinkOutsideIsRefused()
{
    const Fixture fixture;
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("A0001.jpg"));
    // The target outside is a copy of the valid thumbnail, so its content gives no cause for
    // complaint. Only the place the link leads to can be the reason for the refusal.
    QVERIFY(QFile::copy(fixture.filePath(QStringLiteral("thumb/A0001.jpg")), target));
    QVERIFY(QFile::remove(fixture.filePath(QStringLiteral("thumb/A0001.jpg"))));
    QVERIFY(QFile::link(target, fixture.filePath(QStringLiteral("thumb/A0001.jpg"))));

    QCOMPARE(lines(ContentChecker(fixture.path()).checkAll()),
             QStringList{"data/A_1_0_sr.xml: thumbnail \"thumb/A0001.jpg\" leads outside the "
                         "content folder"});
}

void TestContentChecker::toolStatusAndSummary()
{
    const Fixture fixture;
    const Run clean = runTool({fixture.path()});
    // The tool exits with 0 when there are no problems, with 1 when there are some and with 2 when
    // it was called wrongly.
    QCOMPARE(clean.status, 0);
    QCOMPARE(clean.output,
             QStringList{QStringLiteral("%1 files checked, 0 problems").arg(fixture.fileCount())});

    QVERIFY(QFile::remove(fixture.filePath(QStringLiteral("audio/Vomer.mp3"))));
    QVERIFY(QFile::remove(fixture.filePath(QStringLiteral("rotations/skull/a1.jpg"))));
    const Run broken = runTool({fixture.path()});
    QCOMPARE(broken.status, 1);
    // fileCount() is evaluated after the two removals, so the summary must not count missing files
    // as checked. The order of the lines is part of the expectation.
    QCOMPARE(
        broken.output,
        (QStringList{"audio/Vomer.mp3: missing pronunciation, named in data/A0002.xml",
                     "rotations/skull/a1.jpg: missing rotation frame, named in "
                     "rotations/skull/full.xml",
                     QStringLiteral("%1 files checked, 2 problems").arg(fixture.fileCount())}));
}

void TestContentChecker::toolUsageErrors()
{
    // No folder, a folder that does not exist and two folders are all usage errors, not content
    // problems, hence 2 and not 1.
    QCOMPARE(runTool({}).status, 2);
    QCOMPARE(runTool({QStringLiteral("/nonexistent/osmira-content")}).status, 2);
    const Fixture fixture;
    QCOMPARE(runTool({fixture.path(), fixture.path()}).status, 2);
    // "1280" and "wide" are not of the form width x height. The other two are, but are refused all
    // the same, whereas 1280x900 is accepted in labelsAtStageSize().
    for (const char* stage : {"800x600", "1280", "wide", "99999x900"})
        QCOMPARE(runTool({QStringLiteral("--stage"), QLatin1String(stage), fixture.path()}).status,
                 2);
}

// Needs only a core application, so the test runs without a display. The slots defined further
// down are included, because the class above declares them.
QTEST_GUILESS_MAIN(TestContentChecker)
#include "tst_contentchecker.moc"

namespace {

// One image with one of each label fault, in the cadaver module's light-on-black labels, and a
// label with none.
void writeUnreadableLabels(const Fixture& fixture)
{
    // Changes row 01 only. It goes on naming hotspots 01 to 03, so the new data file below has to
    // keep these ids.
    QByteArray review = fixture.read(QStringLiteral("data/A_1_0_sr.xml"));
    fixture.write(QStringLiteral("data/A_1_0_sr.xml"),
                  review.replace("img=\"A0001\" imgsr=\"-1\" ot=\"0\"",
                                 "img=\"A0001\" imgsr=\"-1\" ot=\"1\""));
    fixture.write(QStringLiteral("data/A0001.xml"),
                  "<img mod=\"A\" id=\"A0001\"><cap>Skull</cap><mag/>" +
                      hotspotRecord("01", "Crista galli") + hotspotRecord("02", "Frontal bone") +
                      hotspotRecord("03", "Nasal bone") + hotspotRecord("04", "Occipital bone") +
                      hotspotRecord("05", "Vomer") + hotspotRecord("06", "Mandible") +
                      hotspotRecord("07", "Maxilla") + hotspotRecord("08", "Sphenoid") +
                      hotspotRecord("09", "Ethmoid") + "</img>");
    // Black but for a white block from (400, 300) to (600, 400). The label of hs_05 at (420, 320)
    // starts on this block, so light text meets white there.
    fixture.write(QStringLiteral("images/A0001.jpg"),
                  picture({742, 538}, QRect(400, 300, 200, 100)));
    // At scale 1, units are pixels. Labels 02 and 03 start 20 apart in x and 6 in y, less than a
    // line's height, so they overlap. Label 04 starts at 680 and has only 62 units to the edge at
    // 742. The inset reaches to x = 160 and y = 122: label 09 starts right of it at 175, its
    // structure lies below it at y = 140, and the line between them passes near (105, 90), inside
    // the inset.
    fixture.write(
        QStringLiteral("images/A0001.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "viewBox=\"0 0 742 538\"><image xlink:href=\"A0001.jpg\" width=\"742\" "
        "height=\"538\"/>" +
            // The inset shows at (10, 10), 150 by 112, over the first label.
            labelledItem("01", {20, 60}, {20, 67}) + labelledItem("02", {300, 50}, {300, 57}) +
            labelledItem("03", {320, 56}, {320, 63}) + labelledItem("04", {680, 150}, {680, 157}) +
            labelledItem("05", {420, 320}, {420, 327}) +
            // Its leader runs from (500, 380) to the label's centre, through the next label.
            labelledItem("06", {100, 470}, {500, 380}) +
            labelledItem("07", {290, 420}, {290, 427}) +
            labelledItem("08", {100, 250}, {100, 257}) +
            // Label and structure both clear of the inset, the leader between them through it.
            labelledItem("09", {175, 30}, {20, 140}) +
            "<g id=\"thumbnail\"><rect x=\"0\" y=\"0\" width=\"150\" height=\"112\"/></g></svg>");
}

} // namespace

void TestContentChecker::unreadableLabels()
{
    const Fixture fixture;
    writeUnreadableLabels(fixture);
    const QStringList found = lines(ContentChecker(fixture.path()).checkAll());
    const QString file = QStringLiteral("images/A0001.svg: ");
    // The leader of hs_06 drops from y = 380 to about 477 on its way left. Near x = 310 it is at
    // about y = 429, within the text of hs_07, whose top is at 420.
    const QStringList expected{
        file + "hs_01 \"Crista galli\": label lies under the orientation inset",
        file + "hs_02 \"Frontal bone\": label overlaps the label of hs_03 \"Nasal bone\"",
        file + "hs_04 \"Occipital bone\": label reaches outside the image area at the fitted "
               "size (742 x 538)",
        file + "hs_06 \"Mandible\": leader line crosses the label of hs_07 \"Maxilla\"",
        file + "hs_09 \"Ethmoid\": leader line crosses the orientation inset",
    };
    // Tests only that the lines are contained, since others are reported as well: five of the new
    // names, such as Mandible, have no sound file in the base.
    for (const QString& line : expected)
        QVERIFY2(found.contains(line), qPrintable(found.join(QLatin1Char('\n'))));
    const QString contrast = file + "hs_05 \"Vomer\": label text has contrast ";
    // Only the start and the end of the line are matched, which leaves the measured ratio open.
    // WCAG asks for at least 4.5:1 for normal text.
    QVERIFY(std::any_of(found.cbegin(), found.cend(), [&](const QString& line) {
        return line.startsWith(contrast) &&
               line.endsWith(" against the picture beneath, under 4.5:1");
    }));
    for (const QString& line : found) {
        // hs_08 is the counter-example: readable text on black, clear of everything else, so no
        // line may name it.
        QVERIFY2(!line.contains(QLatin1String("hs_08")), qPrintable(line));
        // For hs_09 the leader is at fault and not the label, so no line for it may go on with
        // "label".
        QVERIFY2(!line.startsWith(file + "hs_09 \"Ethmoid\": label"), qPrintable(line));
    }
}

// On a larger stage the image area and the fitted size grow: the label at the right edge
// fits, and the tool takes the stage from its option.
void TestContentChecker::labelsAtStageSize()
{
    const Fixture fixture;
    writeUnreadableLabels(fixture);
    // Stops before the fitted size, which the full message adds and which changes with the stage.
    const QString outside = QStringLiteral(
        "images/A0001.svg: hs_04 \"Occipital bone\": label reaches outside the image area");
    const auto reportsOutside = [&](const QStringList& found) {
        return std::any_of(found.cbegin(), found.cend(),
                           [&](const QString& line) { return line.startsWith(outside); });
    };
    // Shows that the fault exists on the default stage; without this, its absence on the larger
    // one would prove nothing.
    QVERIFY(reportsOutside(lines(ContentChecker(fixture.path()).checkAll())));
    const QStringList wide =
        lines(ContentChecker(fixture.path(), ViewerGeometry({1280, 900})).checkAll());
    QVERIFY2(!reportsOutside(wide), qPrintable(wide.join(QLatin1Char('\n'))));
    // Another label fault must still be found on the large stage, which shows that the labels were
    // checked there at all.
    QVERIFY(wide.contains(QStringLiteral(
        "images/A0001.svg: hs_01 \"Crista galli\": label lies under the orientation inset")));

    QVERIFY(reportsOutside(runTool({fixture.path()}).output));
    const Run tool =
        runTool({QStringLiteral("--stage"), QStringLiteral("1280x900"), fixture.path()});
    // The larger stage cures only hs_04. The other problems remain, so the status is still 1.
    QCOMPARE(tool.status, 1);
    // An empty output would pass the next check without saying anything.
    QVERIFY(!tool.output.isEmpty());
    QVERIFY2(!reportsOutside(tool.output), qPrintable(tool.output.join(QLatin1Char('\n'))));
}

// A light panel picture and a system title too long for the panel's text column.
void TestContentChecker::unreadablePanel()
{
    const Fixture fixture;
    QByteArray config = fixture.read(QStringLiteral("config.xml"));
    fixture.write(QStringLiteral("config.xml"),
                  config.replace("<![CDATA[Skull]]>",
                                 "<![CDATA[Skull, Vertebral Column and Thoracic Cage]]>"));
    // The base has only a JPEG's first bytes here, so contrast can be measured only with a real
    // picture. The top 300 of its 720 rows are white. White text there gives (1 + 0.05) / (1 +
    // 0.05) = 1.0, the lowest ratio there is.
    fixture.write(QStringLiteral("images/ui/A.jpg"), picture({360, 720}, QRect(0, 0, 360, 300)));

    const QStringList found = lines(ContentChecker(fixture.path()).checkAll());
    const QString file = QStringLiteral("images/ui/A.jpg: panel text ");
    // This fault is about width alone: the longer title reaches beyond its column, whatever the
    // picture's colours.
    QVERIFY2(found.contains(file + "\"Skull, Vertebral Column and Thoracic Cage\" runs past the "
                                   "panel's text column onto its title"),
             qPrintable(found.join(QLatin1Char('\n'))));
    QVERIFY(found.contains(file + "\"Cranium\" has contrast 1.0:1 against the picture beneath, "
                                  "under 4.5:1"));
    // The title, in near-white, runs down the right edge over the white top.
    QVERIFY(found.contains(file + "\"Human Cadaver\" has contrast 1.1:1 against the picture "
                                  "beneath, under 4.5:1"));
}
