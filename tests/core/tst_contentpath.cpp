/*
 * Checks how content ids and links become file paths. Qt Test runs each _data function first, then
 * its test function once per row, with init and cleanup around each of those runs. The tests share
 * static state in Stage, the two content roots and the isAndroid flag, so what one row sets must
 * be undone before the next. A refused id or link shows up as an empty path.
 */
#include "core/ContentPath.h"
#include "core/Stage.h"

#include <QTest>

using namespace Qt::StringLiterals;
using ContentPath::Kind;

class ContentPathTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void namesTheFileOfEachKind_data();
    void namesTheFileOfEachKind();
    void refusesIdsLeavingTheirFolder_data();
    void refusesIdsLeavingTheirFolder();
    void rotationDescriptionOfALink_data();
    void rotationDescriptionOfALink();
};

void ContentPathTest::init()
{
    // The roots look different so that an expected path tells which one was used: only the Android
    // rows for artwork and thumbnail expect the second.
    Stage::setContentRoots(u"/pack/"_s, u"file:///storage/"_s);
}

void ContentPathTest::cleanup()
{
    // Runs after a failed row too, since a failing QCOMPARE merely returns from the test function.
    // Without this reset, a row that set the flag would change the paths of later tests.
    Stage::isAndroid = false;
    Stage::setContentRoots({}, {});
}

void ContentPathTest::namesTheFileOfEachKind_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("android");
    QTest::addColumn<QString>("expected");
    QTest::newRow("data") << Kind::Data << false << u"/pack/data/A2031.xml"_s;
    QTest::newRow("data on Android") << Kind::Data << true << u"/pack/data/A2031.xml"_s;
    QTest::newRow("set") << Kind::Set << false << u"/pack/data/A2031.xml"_s;
    QTest::newRow("artwork") << Kind::Artwork << false << u"/pack/images/A2031.svg"_s;
    QTest::newRow("artwork on Android")
        << Kind::Artwork << true << u"file:///storage/images/A2031.svg"_s;
    QTest::newRow("thumbnail on Android")
        << Kind::Thumbnail << true << u"file:///storage/thumb/A2031.jpg"_s;
    QTest::newRow("audio") << Kind::Audio << false << u"/pack/audio/A2031.mp3"_s;
    // A video's path ends at the id, with no extension, unlike the other kinds.
    QTest::newRow("video") << Kind::Video << false << u"/pack/animations/A2031"_s;
    QTest::newRow("rotation") << Kind::Rotation << false << u"/pack/rotations/A2031/full.xml"_s;
    // Rotations are installed with the application, never downloaded.
    QTest::newRow("rotation on Android")
        << Kind::Rotation << true << u"/pack/rotations/A2031/full.xml"_s;
    QTest::newRow("module picture")
        << Kind::ModulePicture << true << u"/pack/images/ui/A2031.jpg"_s;
}

void ContentPathTest::namesTheFileOfEachKind()
{
    QFETCH(Kind, kind);
    QFETCH(bool, android);
    QFETCH(QString, expected);
    // Must come before file(), whose result for artwork depends on the flag.
    Stage::isAndroid = android;
    QCOMPARE(ContentPath::file(kind, u"A2031"_s), expected);
}

void ContentPathTest::refusesIdsLeavingTheirFolder_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << u"A_1_0_sr"_s << true;
    QTest::newRow("spaces and dots inside") << u"Frontal bone v1.2"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("climbing out") << u"../../elsewhere/x/A_1_0_sr"_s << false;
    QTest::newRow("a row's img") << u"../../../x"_s << false;
    QTest::newRow("parent alone") << u".."_s << false;
    // This id would not climb anywhere, but two dots in a row are refused wherever they stand;
    // single dots, as in v1.2, pass.
    QTest::newRow("two dots inside") << u"a..b"_s << false;
    QTest::newRow("subfolder") << u"x/A2031"_s << false;
    QTest::newRow("absolute") << u"/etc/passwd"_s << false;
    QTest::newRow("backslash") << u"..\\x"_s << false;
    // The QChar keeps the NUL inside the string, so the id is ten characters long and does not end
    // after A2031.
    QTest::newRow("NUL") << u"A2031"_s + QChar(0) + u".png"_s << false;
    QTest::newRow("leading dot") << u".hidden"_s << false;
}

void ContentPathTest::refusesIdsLeavingTheirFolder()
{
    QFETCH(QString, id);
    QFETCH(bool, safe);
    QCOMPARE(ContentPath::isSafeId(id), safe);
    // isSafeId and file() have to agree for each kind: a path comes back exactly when the id is
    // accepted.
    for (const Kind kind : {Kind::Data, Kind::Set, Kind::Artwork, Kind::Thumbnail, Kind::Audio,
                            Kind::Video, Kind::Rotation, Kind::ModulePicture})
        QCOMPARE(ContentPath::file(kind, id).isEmpty(), !safe);
}

void ContentPathTest::rotationDescriptionOfALink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected");
    // The folder of the link is kept and its page name dropped in favour of full.xml.
    QTest::newRow("folder and page")
        << u"skull_open/skull-01.html"_s << u"/pack/rotations/skull_open/full.xml"_s;
    QTest::newRow("page without a folder") << u"page.html"_s << u"/pack/rotations/full.xml"_s;
    QTest::newRow("folder above") << u"../x/page.html"_s << QString();
    QTest::newRow("out of the pack") << u"../../elsewhere/page.html"_s << QString();
    QTest::newRow("folder within a folder") << u"skull/open/page.html"_s << QString();
    // An empty folder name before the slash is refused, while a link with no slash, as in the row
    // page.html, resolves to the rotations folder itself.
    QTest::newRow("empty folder") << u"/page.html"_s << QString();
    QTest::newRow("hidden folder") << u".git/page.html"_s << QString();
}

void ContentPathTest::rotationDescriptionOfALink()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    QCOMPARE(ContentPath::rotationDescription(link), expected);
    // The same row again with the flag on: the result must not move to the other root.
    Stage::isAndroid = true;
    QCOMPARE(ContentPath::rotationDescription(link), expected);
}

QTEST_GUILESS_MAIN(ContentPathTest)
#include "tst_contentpath.moc"
