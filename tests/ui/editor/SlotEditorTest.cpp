/*
 * Drives a SlotEditor through its own calls and through key events sent to its widget, then checks
 * the text, caret, undo steps and line numbers that come back. The tests load their own text into
 * a fresh editor, and positions are UTF-16 offsets in which a line break counts two, its CR and
 * its LF. The document is held beside the editor, so a test can listen to the changes it reports
 * while the edits go in through the editor. Functions ending in _data supply the rows that Qt Test
 * feeds one at a time to the function of the same name.
 */
#include "ui/editor/SlotEditor.h"

#include "ui/document/DocumentModel.h"

#include "UiTestMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QWidget>

// The two key chords a paste is tried with; a type of its own lets a data row say which one it
// means.
enum class PasteWay { CtrlV, ShiftInsert };
// Test columns hold their values by metatype, so the enum is declared as one. The macro
// specialises a template and therefore stands outside the class, after the enum is complete.
Q_DECLARE_METATYPE(PasteWay)

class SlotEditorTest : public QObject
{
    Q_OBJECT

private:
    // Parent handed to the editor; cleanup() deletes this one and makes no separate delete of the
    // editor.
    QWidget *m_host = nullptr;
    // Shared with the editor, so that a test can connect to the document's signals directly.
    std::shared_ptr<DocumentModel> m_document;
    // Valid from init() to the end of the test function; the next init() sets it anew.
    SlotEditor *m_editor = nullptr;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no text,
    // caret or undo step carries over from one row to the next.
    void init()
    {
        m_host = new QWidget;
        m_host->resize(300, 200);
        m_document = std::make_shared<DocumentModel>();
        m_editor = new SlotEditor(QStringLiteral("amem"), m_document, m_host);
        // No layout fits the widget into its host, so it gets the host's size by hand. Its width
        // is what the word wrap tests wrap against.
        m_editor->widget()->resize(300, 200);
        m_host->show();
    }
    // The host goes first, while the shared pointer still keeps the document alive; the test's own
    // reference to it is dropped afterwards.
    void cleanup()
    {
        delete m_host;
        m_document.reset();
    }

    void editsReportedReplayToTheText()
    {
        // Every change the document reports, made to a copy of the text as
        // loaded, keeps the copy equal to the text: what the journal relies on.
        QVERIFY(m_editor->loadText(QStringLiteral("ab\r\ncd\r\n")));
        // From here on the copy is touched by the slot below alone, so it can equal the text only
        // if the reported changes are complete and in order.
        QString copy = m_editor->text();
        int reported = 0;
        // Position and removed count in the text before the change, which the copy still is; the
        // added characters are read from the text after it. A change with position 7, removed 0
        // and added 1 puts the new text's character 7 into the copy at 7. This needs the signal to
        // come when the new text can already be read.
        connect(m_document.get(), &DocumentModel::changed, this, [&](DocumentModel::Change change) {
            // Checked before the replace, because QString would quietly clip a removal that runs
            // past its end and hide a wrong count.
            QVERIFY(change.position >= 0 && change.removed >= 0 && change.position + change.removed <= copy.size());
            copy.replace(change.position, change.removed, m_editor->text().mid(change.position, change.added));
            ++reported;
        });
        QWidget *w = m_editor->widget();
        w->setFocus();
        auto same = [&](const char *step) { QVERIFY2(copy == m_editor->text(), step); };
        // Position 7 lies between the CR and the LF of the second break. The caret then stands at
        // 6, before the CR, so xy goes in right after cd.
        m_editor->setSelStart(7);
        QTest::keyClicks(w, QStringLiteral("xy"));
        same("typed");
        QTest::keyClick(w, Qt::Key_Return);
        same("enter");
        // Position 4 is the start of the second line, so one Backspace has to report two
        // characters removed, the CR and the LF.
        m_editor->setSelStart(4);
        QTest::keyClick(w, Qt::Key_Backspace); // joins the first two lines
        same("backspace over a break");
        m_editor->setSelStart(1);
        m_editor->setSelLength(5);
        QTest::keyClick(w, Qt::Key_Delete);
        same("selection over a break deleted");
        // The breaks in this text are mixed on purpose: the change has to count what went into the
        // document, not what was handed over.
        m_editor->insertAsTyped(QStringLiteral("1\r\n2\n3"));
        same("pasted lines");
        // Kept for the redo further down. The undo in between must give a different text, or the
        // comparison after the redo would prove nothing.
        const QString pasted = m_editor->text();
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        same("undo");
        QVERIFY(m_editor->text() != pasted);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        same("redo");
        QCOMPARE(m_editor->text(), pasted);
        // Unlike loadText(), setText() is an edit, so it has to be reported like the typed ones.
        QVERIFY(m_editor->setText(QStringLiteral("new\r\n")));
        same("whole text replaced");
        m_editor->setSelStart(0);
        // Each of the two counts as one character; the line separator is no CR LF and must not
        // shift the positions after it.
        m_editor->setSelText(QString(QChar(0xA0)) + QChar(0x2028));
        same("no-break space and line separator");
        // The text is now the two characters, then new and CR LF. Range {4, 2} is the w and the CR
        // after it, so it cuts a break in two, and the reports must still lead to the same text.
        QVERIFY(m_editor->replaceRanges({{0, 1}, {4, 2}}, QStringLiteral("r\r\n")));
        same("ranges replaced");
        // A floor and not an exact count: it leaves the document free to report one edit as a
        // single change or as several.
        QVERIFY(reported >= 10);

        const int before = reported;
        QVERIFY(m_editor->loadText(QStringLiteral("loaded")));
        QCOMPARE(reported, before); // a load is no edit
    }

    void loadedTextReadsBackAsTheDocumentHoldsIt_data()
    {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("lone LF") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
        QTest::newRow("lone CR at the end") << QStringLiteral("a\r") << QStringLiteral("a\r\n");
        // Only a CR directly followed by an LF is one break. CR CR LF is therefore two breaks, and
        // so is LF CR, which gives two CR LF after a and two after b.
        QTest::newRow("CR CR LF and LF CR") << QStringLiteral("a\r\r\nb\n\rc") << QStringLiteral("a\r\n\r\nb\r\n\r\nc");
        // Other separators and marks are characters like any other.
        const QString kept = QStringLiteral("a\u2028b\u2029c\u0085d\uFDD0e\uFDD1") + QChar(0) + QChar(0x1F);
        QTest::newRow("separators, frame marks and controls stay") << kept << kept;
    }
    void loadedTextReadsBackAsTheDocumentHoldsIt()
    {
        QFETCH(QString, loaded);
        QFETCH(QString, text);
        QVERIFY(m_editor->loadText(loaded));
        QCOMPARE(m_editor->text(), text);
        // An edit and its undo must lead back to the text as normalised by the load: a LF b still
        // reads a CR LF b, not what was handed in.
        m_editor->insertAsTyped(QStringLiteral("x"));
        QTest::keyClick(m_editor->widget(), Qt::Key_Z, Qt::ControlModifier); // read from the document again
        QCOMPARE(m_editor->text(), text);
    }

    void lineFromChar_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("line");
        // ab CR LF cd; "|" marks the position.
        QTest::newRow("|ab cd") << 0 << 0;
        QTest::newRow("ab| cd") << 2 << 0;
        QTest::newRow("ab CR|LF cd") << 3 << 0;
        QTest::newRow("ab |cd") << 4 << 1;
        QTest::newRow("ab c|d") << 5 << 1;
        QTest::newRow("ab cd|") << 6 << 1;
    }
    void lineFromChar()
    {
        QFETCH(int, position);
        QFETCH(int, line);
        QVERIFY(m_editor->loadText(QStringLiteral("ab\r\ncd")));
        QCOMPARE(m_editor->lineFromChar(position), line);
    }

    void linesOfABCrLfCD()
    {
        QVERIFY(m_editor->loadText(QStringLiteral("ab\r\ncd")));
        QCOMPARE(m_editor->lineIndex(0), 0);
        QCOMPARE(m_editor->lineIndex(1), 4);
        QCOMPARE(m_editor->lineCount(), 2);
        QCOMPARE(m_editor->displayLineCount(), 2);
        QCOMPARE(m_editor->line(1), QStringLiteral("cd"));
    }

    void caretLineFollowsSelectionStart()
    {
        QVERIFY(m_editor->loadText(QStringLiteral("ab\r\ncd\r\nef")));
        m_editor->setSelStart(5);
        m_editor->setSelLength(4);
        QCOMPARE(m_editor->lineFromChar(-1), 1);
        QCOMPARE(m_editor->selStart(), 5);
        QCOMPARE(m_editor->selLength(), 4);
        QCOMPARE(m_editor->selText(), QStringLiteral("d\r\ne"));
    }

    // The two counts differ in an empty last line: lineCount() leaves it out and
    // displayLineCount() counts it. Empty text gives 0 and 1, and abc with a break after it gives
    // 1 and 2.
    void lineCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("displayCount");
        QTest::newRow("empty") << QString() << 0 << 1;
        QTest::newRow("abc") << QStringLiteral("abc") << 1 << 1;
        QTest::newRow("abc CR LF") << QStringLiteral("abc\r\n") << 1 << 2;
        QTest::newRow("abc CR LF d") << QStringLiteral("abc\r\nd") << 2 << 2;
    }
    void lineCount()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(int, displayCount);
        QVERIFY(m_editor->loadText(text));
        QCOMPARE(m_editor->lineCount(), count);
        QCOMPARE(m_editor->displayLineCount(), displayCount);
    }

    void textWriteNormalisesBreaksAndKeepsAnEqualText()
    {
        QVERIFY(m_editor->setText(QStringLiteral("abc\ndef")));
        QCOMPARE(m_editor->text(), QStringLiteral("abc\r\ndef"));
        m_editor->setSelStart(5);
        // Equal to the text already held, so the caret is left at 5; the different text written
        // next sends it to 0.
        QVERIFY(m_editor->setText(QStringLiteral("abc\r\ndef")));
        QCOMPARE(m_editor->selStart(), 5);
        QVERIFY(m_editor->setText(QStringLiteral("x\ry")));
        QCOMPARE(m_editor->selStart(), 0);
        QCOMPARE(m_editor->text(), QStringLiteral("x\r\ny"));
        // The whole change is one step back, to the text before it.
        QVERIFY(m_editor->canUndo());
        QTest::keyClick(m_editor->widget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_editor->text(), QStringLiteral("abc\r\ndef"));
    }

    // A few ranges go in one by one, many as one new text: both are one step
    // back, leave the caret at 0 and skip what is the replacement already.
    void rangesAreReplacedAsOneStep_data()
    {
        QTest::addColumn<int>("lines");
        // Both sizes have to give the same result, so that the switch between the two ways of
        // replacing cannot be noticed.
        QTest::newRow("a few") << 3;
        QTest::newRow("many") << 6000;
    }

    void rangesAreReplacedAsOneStep()
    {
        QFETCH(int, lines);
        QString text, expected;
        std::vector<SlotEditor::Range> ranges;
        for (int i = 0; i < lines; ++i) {
            // Even lines hold the word to replace; odd lines hold the replacement already and are
            // the ones to skip.
            const QString word = i % 2 ? QStringLiteral("XY") : QStringLiteral("ab");
            // Taken before the line is appended, so it points just behind that line's dash. A line
            // is five characters long, which puts the ranges at 1, 6 and 11.
            ranges.push_back({static_cast<int>(text.size()) + 1, 2});
            text += u'-' + word + QStringLiteral("\r\n");
            expected += QStringLiteral("-XY\r\n");
        }
        QVERIFY(m_editor->loadText(QStringLiteral("first")));
        // Written as an edit on top of a loaded text, so there is an older step below. The first
        // undo must stop at this text and the second must reach the loaded one.
        QVERIFY(m_editor->setText(text));
        m_editor->setSelStart(4);
        QVERIFY(m_editor->replaceRanges(ranges, QStringLiteral("XY")));
        QCOMPARE(m_editor->text(), expected);
        QCOMPARE(m_editor->selStart(), 0);
        m_editor->undo();
        QCOMPARE(m_editor->text(), text);
        m_editor->undo();
        QCOMPARE(m_editor->text(), QStringLiteral("first"));
    }

    // True from replaceRanges() does not say that something changed: the caret stays at 3 and no
    // undo step appears.
    void rangesThatAreTheReplacementAlreadyChangeNothing()
    {
        QVERIFY(m_editor->loadText(QStringLiteral("ab ab")));
        m_editor->setSelStart(3);
        QVERIFY(m_editor->replaceRanges({{0, 2}, {3, 2}}, QStringLiteral("ab")));
        QCOMPARE(m_editor->selStart(), 3);
        QVERIFY(!m_editor->canUndo());
    }

    void pasteTakesOnlyText_data()
    {
        QTest::addColumn<PasteWay>("way");
        QTest::addColumn<int>("content"); // 0 empty, 1 no text, 2 text
        QTest::addColumn<QString>("after");
        // The middle button, which pastes the selection clipboard, is tried
        // under X in the end-to-end suite: this platform has no selection.
        const struct { const char *name; PasteWay way; } ways[] = {{"Ctrl+V", PasteWay::CtrlV},
                                                                   {"Shift+Insert", PasteWay::ShiftInsert}};
        for (const auto &[name, way] : ways) {
            QTest::addRow("%s, empty clipboard", name) << way << 0 << QStringLiteral("ab");
            QTest::addRow("%s, an image only", name) << way << 1 << QStringLiteral("ab");
            // The paste goes in at caret 1, between a and b, with the no-break space and the tab
            // unchanged.
            QTest::addRow("%s, text", name) << way << 2 << QStringLiteral("a\u00A0x\tyb");
        }
    }
    void pasteTakesOnlyText()
    {
        QFETCH(PasteWay, way);
        QFETCH(int, content);
        QFETCH(QString, after);
        auto *data = new QMimeData; // empty: no format at all
        // The bytes need not be a readable image; what matters is that the clipboard offers a
        // format that is not text.
        if (content == 1)
            data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
        if (content == 2)
            data->setText(QStringLiteral("\u00A0x\ty"));
        // The clipboard takes ownership of the data, so the test does not delete it.
        QGuiApplication::clipboard()->setMimeData(data);

        QVERIFY(m_editor->loadText(QStringLiteral("ab")));
        m_editor->setSelStart(1);
        QWidget *control = m_editor->widget();
        control->setFocus();
        if (way == PasteWay::CtrlV)
            QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(control, Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(m_editor->text(), after);
    }

    // line() hands back at most 4096 characters of a row, here out of 5000; the wrapped rows test
    // below cuts its expectation the same way.
    void longLineIsCutTo4096()
    {
        QVERIFY(m_editor->loadText(QStringLiteral("x\r\n") + QString(5000, u'y')));
        QCOMPARE(m_editor->line(1), QString(4096, u'y'));
    }

    void everyCharacterIsKept()
    {
        // No-break space, NUL and a lone surrogate survive a load and a read.
        const QString text = QStringLiteral("a") + QChar(0x00A0) + QChar(0) + QChar(0xD800) + QStringLiteral("\r\nb");
        // A lone surrogate has no form in UTF-8, so a detour of the text through UTF-8 would lose
        // it here.
        QVERIFY(m_editor->loadText(text));
        QCOMPARE(m_editor->text(), text);
    }

    void selTextReplacesSelectionAndCannotBeUndone()
    {
        QVERIFY(m_editor->loadText(QStringLiteral("abcd")));
        m_editor->setSelStart(1);
        m_editor->setSelLength(2);
        // The inserted text counts four characters, so the caret ends at 1 + 4 = 5. Unlike
        // insertAsTyped(), this write leaves no step to undo.
        m_editor->setSelText(QStringLiteral("X\r\nY"));
        QCOMPARE(m_editor->text(), QStringLiteral("aX\r\nYd"));
        QCOMPARE(m_editor->selStart(), 5);
        QVERIFY(!m_editor->canUndo());
    }

    void wordWrapCountsDisplayLines()
    {
        const QString longLine(400, u'x');
        QVERIFY(m_editor->loadText(longLine + QStringLiteral("\r\nend")));
        m_editor->setWordWrap(true);
        const int rows = m_editor->displayLineCount();
        // More than two rows means that the long line itself wrapped, since the line with end
        // takes one row.
        QVERIFY2(rows > 2, qPrintable(QString::number(rows)));
        const int secondRowStart = m_editor->lineIndex(1);
        QVERIFY(secondRowStart > 0 && secondRowStart < 400);
        QCOMPARE(m_editor->lineFromChar(secondRowStart), 1);
        QCOMPARE(m_editor->lineFromChar(secondRowStart - 1), 0);
        // The long line is 400 characters and its break two, so 402 is the e of end.
        QCOMPARE(m_editor->lineFromChar(402), rows - 1); // "end" is the last row
        QCOMPARE(m_editor->lineIndex(rows - 1), 402);
        QCOMPARE(m_editor->line(0).size() + m_editor->line(1).size() <= 400, true);

        // Wrapping is a matter of display: switched off, the count is one row per line again and
        // the text is as loaded.
        m_editor->setWordWrap(false);
        QCOMPARE(m_editor->displayLineCount(), 2);
        QCOMPARE(m_editor->text(), longLine + QStringLiteral("\r\nend"));
    }

    // With word wrap the line questions count display rows. Whatever the
    // font makes of them, the rows must cut each line into its pieces in
    // order, lose no character, start every line on a row of its own and
    // map each position to the row that holds it.
    void wrappedRowsAnswerTheLineQuestions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short lines") << QStringLiteral("ab\r\ncd\r\n\r\nef") << false;
        QTest::newRow("a long line between short ones")
            << QStringLiteral("top\r\n") + QString(700, u'w') + QStringLiteral("\r\nbottom") << true;
        QTest::newRow("words") << QStringLiteral("the quick brown fox jumps over the lazy dog ").repeated(30) << true;
        QTest::newRow("Japanese") << QStringLiteral("日本語の文章です。").repeated(60) + QStringLiteral("\r\n終") << true;
        QTest::newRow("a line longer than a piece, then a break")
            << QString(20000, u'x') + QStringLiteral("\r\n") << true;
    }
    void wrappedRowsAnswerTheLineQuestions()
    {
        QFETCH(QString, text);
        QFETCH(bool, wraps);
        QVERIFY(m_editor->loadText(text));
        m_editor->setWordWrap(true);
        const int rows = m_editor->displayLineCount();
        const int lines = int(text.count(QStringLiteral("\r\n"))) + 1;
        QCOMPARE(rows > lines, wraps);
        // The same rule as without wrap: a text that ends in a break has an empty last row, which
        // lineCount() leaves out.
        QCOMPARE(m_editor->lineCount(), text.endsWith(QStringLiteral("\r\n")) ? rows - 1 : rows);
        QCOMPARE(m_editor->lineIndex(0), 0);
        int rowsStartingALine = 0;
        for (int row = 0; row < rows; ++row) {
            const int start = m_editor->lineIndex(row);
            const int next = row + 1 < rows ? m_editor->lineIndex(row + 1) : int(text.size());
            // Even an empty line takes up the two characters of its break, so the next row starts
            // later. Only the last row may be empty.
            QVERIFY(next > start || row + 1 == rows);
            // A row holds its piece up to the next row or up to its line's
            // break, which belongs to the line's last row.
            const int lineEnd = int(text.indexOf(QStringLiteral("\r\n"), start));
            // For ab CR LF cd, row 0 starts at 0, the next row at 4 and the break is at 2, so the
            // piece ends at 2 and its text is ab. Without a break before the next row the piece
            // runs right up to that row.
            const bool lastOfLine = lineEnd >= 0 && lineEnd < next;
            const int pieceEnd = lastOfLine ? lineEnd : next;
            QCOMPARE(m_editor->line(row), text.mid(start, std::min(pieceEnd - start, 4096)));
            QCOMPARE(m_editor->lineFromChar(start), row);
            // An empty piece has no last character; the position before it would belong to the row
            // above.
            if (pieceEnd > start)
                QCOMPARE(m_editor->lineFromChar(pieceEnd - 1), row);
            if (lastOfLine)
                QCOMPARE(m_editor->lineFromChar(lineEnd), row);
            if (start == 0 || text.mid(start - 2, 2) == QStringLiteral("\r\n"))
                ++rowsStartingALine;
        }
        QCOMPARE(rowsStartingALine, lines); // every line starts a row of its own
    }

    void positionsInALargeDocument()
    {
        QString text;
        // The number is padded to six digits, so the lines are equally long and a line's start is
        // its number times 13.
        for (int i = 0; i < 100000; ++i)
            text += QStringLiteral("line %1\r\n").arg(i, 6, 10, QChar(u'0'));
        QVERIFY(m_editor->loadText(text));
        // Each line is 11 characters and its CR LF.
        QCOMPARE(m_editor->lineIndex(99999), 99999 * 13);
        QCOMPARE(m_editor->lineFromChar(99999 * 13 + 3), 99999);
        QCOMPARE(m_editor->lineCount(), 100000);
        m_editor->setSelStart(50000 * 13 + 2);
        QCOMPARE(m_editor->selStart(), 50000 * 13 + 2);
        QCOMPARE(m_editor->lineFromChar(-1), 50000);
    }

    void everyPositionMapsToItsLine()
    {
        // Lines of 0 to 20 characters, empty ones in runs too: the mapping
        // from text positions to lines must hold at every position.
        QString text;
        QList<int> lineOf, lineStart;
        // A fixed seed gives the same lines in each run. The arithmetic is unsigned and wraps at
        // 32 bits, which C++ defines.
        quint32 seed = 12345;
        for (int line = 0; line < 1500; ++line) {
            seed = seed * 1103515245 + 12345;
            const int length = (seed >> 16) % 3 == 0 ? 0 : int((seed >> 8) % 21);
            lineStart << text.size();
            // Two entries more than the line has characters, for CR and LF, so that lineOf has one
            // entry for each position in the text.
            for (int i = 0; i < length + 2; ++i)
                lineOf << line; // its characters and its CR LF
            text += QString(length, u'x') + QStringLiteral("\r\n");
        }
        QVERIFY(m_editor->loadText(text));
        for (int position = 0; position < text.size(); ++position) {
            const int line = lineOf[position];
            QCOMPARE(m_editor->lineFromChar(position), line);
            m_editor->setSelStart(position);
            // Inside a CR LF the caret stays at the end of its line.
            const bool inBreak = text[position] == u'\n';
            // With x CR LF at the start of the text, a caret set to 2 reads back as 1, the place
            // before the CR.
            QCOMPARE(m_editor->selStart(), inBreak ? position - 1 : position);
        }
        for (int line = 0; line < lineStart.size(); ++line)
            QCOMPARE(m_editor->lineIndex(line), lineStart[line]);
    }

    void lineScrollMovesTheViewNotTheCaret()
    {
        QString text;
        for (int i = 0; i < 200; ++i)
            text += QStringLiteral("line\r\n");
        QVERIFY(m_editor->loadText(text));
        // 200 lines are far more than the widget can show, so a scroll of 50 is not cut short by
        // the end of the text.
        m_editor->lineScroll(50);
        QCOMPARE(m_editor->selStart(), 0);
        QCOMPARE(m_editor->firstVisibleLine(), 50);
    }
};

// The class with Q_OBJECT is declared in this .cpp file, so the code moc generates for it has to
// be included after it.
NOLVA_UI_TEST_MAIN(SlotEditorTest)
#include "SlotEditorTest.moc"
