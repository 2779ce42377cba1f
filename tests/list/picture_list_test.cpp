// The picture list without a window: adding, deleting with undo, clearing,
// notes, page keys and the pictures of a folder.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "list/picture_list.h"
#include "engine/picture_name.h"
#include "test_pictures.h"

namespace zamo {
namespace {

// Each letter becomes its own entry, so a list's entries joined with "" read back as the start
// string.
QStringList Letters(const QString& letters) {
    QStringList list;
    for (QChar c : letters) list.append(QString(c));
    return list;
}

// Append adds without the duplicate check. A list built this way starts with nothing to undo.
PictureList ListOf(const QStringList& entries) {
    PictureList list;
    for (const QString& e : entries) list.Append(e);
    return list;
}

// Duplicates are judged by exact text: case differences and doubled separators make distinct
// entries, and Append bypasses the check entirely.
TEST(PictureList, AddPictureOnceRefusesExactDuplicatesOnly) {
    PictureList list;
    EXPECT_TRUE(list.AddPictureOnce("/p/a.jpg"));
    EXPECT_FALSE(list.AddPictureOnce("/p/a.jpg"));
    EXPECT_TRUE(list.AddPictureOnce("/p/A.jpg"));   // case counts
    EXPECT_TRUE(list.AddPictureOnce("/p//a.jpg"));  // nothing is normalised
    list.Append("/p/a.jpg");                        // the unchecked path
    EXPECT_EQ(list.entries(), QStringList({"/p/a.jpg", "/p/A.jpg", "/p//a.jpg", "/p/a.jpg"}));
}

// At kMaxEntries (32767), AddPictureOnce reports false and Append silently adds nothing, so the
// last entry stays "32766".
TEST(PictureList, HoldsAtMost32767Entries) {
    PictureList list;
    for (int i = 0; i < PictureList::kMaxEntries; ++i) list.Append(QString::number(i));
    ASSERT_EQ(list.count(), 32767);
    EXPECT_FALSE(list.AddPictureOnce("new"));
    list.Append("new");
    EXPECT_EQ(list.count(), 32767);
    EXPECT_EQ(list.at(32766), "32766");
}

// One step of a list-editing session and what the list holds after it.
struct Step {
    enum Kind { Delete, Undo, Clear, Append } kind;
    QList<int> positions;  // Delete
    QString path;          // Append
    QString expected;      // entries after the step, one letter each
    // Whether Undo is expected to be available after this step.
    bool canUndo;
};

struct EditCase {
    const char* name;
    QString start;
    std::vector<Step> steps;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditSession : public ::testing::TestWithParam<EditCase> {};

// Each step is applied in turn, then the entries and the undo flag are checked. n names the
// failing step in messages.
TEST_P(EditSession, ListAndUndoStateAfterEachStep) {
    const EditCase& c = GetParam();
    PictureList list = ListOf(Letters(c.start));
    EXPECT_FALSE(list.canUndo());
    int n = 0;
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Delete: list.DeleteSelected(step.positions); break;
        case Step::Undo: list.Undo(); break;
        case Step::Clear: list.Clear(); break;
        case Step::Append: list.Append(step.path); break;
        }
        EXPECT_EQ(list.entries().join(""), step.expected) << "after step " << n;
        EXPECT_EQ(list.canUndo(), step.canUndo) << "after step " << n;
        ++n;
    }
}

// A Delete call removes positions from either order together, and one Undo restores every saved
// deletion, most recent first. Clear empties the list and resets canUndo without losing what
// deletions saved, so even an empty Delete re-enables Undo. Saved entries whose old position lies
// past the current end are skipped. Repeated and out-of-range positions are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditSession,
    ::testing::Values(
        EditCase{"TwoOfSeven", "ABCDEFG",
                 {{Step::Delete, {5, 2}, {}, "ABDEG", true}, {Step::Undo, {}, {}, "ABCDEFG", false}}},
        EditCase{"TwoDeletionsUndoneMostRecentFirst", "ABC",
                 {{Step::Delete, {0}, {}, "BC", true},
                  {Step::Delete, {0}, {}, "C", true},
                  // B goes back first (at 0), then A in front of it; the other
                  // order would give BAC.
                  {Step::Undo, {}, {}, "ABC", false},
                  {Step::Undo, {}, {}, "ABC", false}}},
        EditCase{"ClearKeepsTheStack", "ABC",
                 {{Step::Delete, {0}, {}, "BC", true},
                  {Step::Clear, {}, {}, "", false},
                  {Step::Delete, {}, {}, "", true},  // Delete on an empty list
                  {Step::Undo, {}, {}, "A", false}}},
        EditCase{"PositionBeyondTheEndIsSkipped", "ABCDE",
                 {{Step::Delete, {0}, {}, "BCDE", true},
                  {Step::Delete, {3}, {}, "BCD", true},
                  {Step::Clear, {}, {}, "", false},
                  {Step::Append, {}, "X", "X", false},
                  {Step::Delete, {}, {}, "X", true},
                  // E belonged at 3 of a one-entry list: skipped; A still returns.
                  {Step::Undo, {}, {}, "AX", false}}},
        EditCase{"RepeatedAndOutsidePositionsIgnored", "ABC",
                 {{Step::Delete, {1, 1, 9, -1}, {}, "AC", true}, {Step::Undo, {}, {}, "ABC", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// All 600 deletions are counted, but only the first 501 saved slots can be restored. Undo
// re-inserts "0" to "500" in their original order and then empties the count.
TEST(PictureList, DeletionsBeyondSlot500CountButCannotBeUndone) {
    PictureList list;
    for (int i = 0; i < 600; ++i) list.Append(QString::number(i));
    for (int i = 0; i < 600; ++i) list.DeleteSelected({0});
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.undoCount(), 600);

    list.Undo();
    ASSERT_EQ(list.count(), 501);
    for (int i = 0; i < 501; ++i) ASSERT_EQ(list.at(i), QString::number(i)) << "position " << i;
    EXPECT_EQ(list.undoCount(), 0);
}

// Notes belong to positions, not entries. After C is deleted, E moves to 3 and sees D's note, and
// neither Undo nor Clear touches notes.
TEST(PictureList, NotesStayWithTheirPosition) {
    PictureList list = ListOf(Letters("ABCDEF"));
    list.setNote(3, "note of D");
    list.DeleteSelected({2});
    EXPECT_EQ(list.at(3), "E");
    EXPECT_EQ(list.note(3), "note of D");
    list.Undo();
    list.Clear();
    EXPECT_EQ(list.note(3), "note of D");

    // Positions 0 to 1000 hold notes; 1001 and -1 are ignored when set and read back as empty.
    list.setNote(1000, "last");
    list.setNote(1001, "beyond");
    list.setNote(-1, "before");
    EXPECT_EQ(list.note(1000), "last");
    EXPECT_EQ(list.note(1001), "");
    EXPECT_EQ(list.note(-1), "");
    EXPECT_EQ(list.note(0), "");
}

TEST(PageKeys, StepAndTargets) {
    // The step is the first argument divided by the second, rounded down, and a zero second
    // argument gives 0 instead of dividing by zero.
    EXPECT_EQ(PageStep(200, 20), 10);
    EXPECT_EQ(PageStep(199, 20), 9);
    EXPECT_EQ(PageStep(10, 20), 0);
    EXPECT_EQ(PageStep(200, 0), 0);

    struct Case {
        int current, page, count, up, down;
    };
    // Page Up moves back one page but not below 0, and Page Down moves forward but not past
    // count-1. From 27 with page 10 of 30, up is 17 and down is min(37, 29) = 29. An empty list
    // keeps -1.
    const Case cases[] = {
        {27, 10, 30, 17, 29},  // three rows before the end: Page Down takes the last
        {19, 10, 30, 9, 29},   // exactly at the end
        {5, 10, 30, 0, 15},
        {10, 10, 30, 0, 20},
        {0, 0, 1, 0, 0},
        {-1, 10, 0, -1, -1},   // empty list
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageUpTarget(c.current, c.page, c.count), c.up) << c.current << " of " << c.count;
        EXPECT_EQ(PageDownTarget(c.current, c.page, c.count), c.down) << c.current << " of " << c.count;
    }
}

// Selection is by case-insensitive ending, so a.JPG and the dotless kbmp are kept while g.jpeg,
// c.txt and the hidden .hidden.jpg are not. Folders, including the e.jpg folder and a link to it,
// are skipped without descending. A link to a picture file is kept.
TEST(FolderPictures, PicturesOfOneFolderByNameWithoutRegardToCase) {
    test::ScratchDir dir;
    const std::string root = dir.path().string();
    // Created in an order that is neither the listing's nor the names'.
    for (const char* name : {"b.png", "x.jpg", "C.jpg", "c.txt", "a.JPG", "d.tiff", "g.jpeg", ".hidden.jpg",
                             "kbmp", "B.gif", "X.jpg"})
        test::WriteText(dir / name, "x");
    std::filesystem::create_directory(dir / "e.jpg");
    test::WriteText(dir / "e.jpg/inner.jpg", "x");
    std::filesystem::create_symlink(dir / "a.JPG", dir / "link.png");
    std::filesystem::create_symlink(dir / "e.jpg", dir / "folder-link.jpg");

    // Order ignores case (b.gif before b.png), and when names differ only in case the capital
    // comes first (X.jpg before x.jpg).
    const std::vector<std::string> names = {"a.JPG", "B.gif", "b.png", "C.jpg", "d.tiff",
                                            "kbmp",  "link.png", "X.jpg", "x.jpg"};
    EXPECT_EQ(FolderPictureNames(root), names);
    QStringList expected;
    for (const std::string& name : names) expected.append(QString::fromStdString(root + "/" + name));

    const QString folder = QString::fromStdString(root);
    EXPECT_EQ(FolderPictures(folder), expected);

    PictureList list;
    // The second pass adds nothing, so adding a folder twice leaves the list unchanged.
    for (const QString& path : FolderPictures(folder)) list.AddPictureOnce(path);
    EXPECT_EQ(list.entries(), expected);
    for (const QString& path : FolderPictures(folder)) EXPECT_FALSE(list.AddPictureOnce(path));
    EXPECT_EQ(list.count(), int(names.size()));

    // A missing folder and an empty path both yield an empty list rather than an error.
    EXPECT_TRUE(FolderPictures(folder + "/missing").isEmpty());
    EXPECT_TRUE(FolderPictures("").isEmpty());
}

// The window keeps one text per picture however it was reached: relative,
// through a symbolic link to its folder, with "." or ".." or doubled
// separators. The file's own name stays.
TEST(ListPath, AbsoluteWithItsFolderResolved) {
    test::ScratchDir dir;
    // The scratch folder is canonicalized first, so expected paths do not depend on links above
    // it.
    const QString root = QFileInfo(QString::fromStdString(dir.path().string())).canonicalFilePath();
    ASSERT_TRUE(QDir(root).mkpath("real"));
    test::WriteText((root + "/real/p.jpg").toStdString(), "x");
    std::filesystem::create_symlink((root + "/real").toStdString(), (root + "/link").toStdString());
    std::filesystem::create_symlink((root + "/real/p.jpg").toStdString(), (root + "/real/alias.jpg").toStdString());
    const QString p = root + "/real/p.jpg";

    const QString before = QDir::currentPath();
    // Relative cases resolve against a current folder that is itself a link. It must be restored
    // at the end because it is process-wide.
    ASSERT_TRUE(QDir::setCurrent(root + "/link"));
    const struct {
        QString given, kept;
    } cases[] = {
        {p, p},
        {root + "/link/p.jpg", p},
        {root + "/real/../link/./p.jpg", p},
        {root + "//real//p.jpg", p},
        {"p.jpg", p},
        {"../real/p.jpg", p},
        {root + "/real/alias.jpg", root + "/real/alias.jpg"},
        {root + "/link/gone.png", root + "/real/gone.png"},
        {root + "/none/../elsewhere/q.png", root + "/elsewhere/q.png"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ListPath(c.given), c.kept) << c.given.toStdString();
    QDir::setCurrent(before);
}

}  // namespace
}  // namespace zamo
