#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

// One line of the text as the view shows it: laid out in pieces, each a
// QTextLayout of its own, so that a line of millions of characters costs
// only the pieces that are shown. A short line is a single piece. Without
// word wrap the pieces sit side by side. With it a long line is cut where
// one of its own rows starts, so that every row is where the whole line,
// laid out at once, would have it.
class LaidOutLine
{
public:
    struct Style {
        QFont font;
        qreal wrapWidth = 0; // 0: no wrap
        qreal tabStop = 80;
        qreal rowHeight = 16;
    };

    LaidOutLine(QString text, const Style &style);

    qsizetype length() const { return m_text.size(); }

    // A row of the line: where it starts in the line and how long it is.
    struct Row {
        qsizetype start;
        qsizetype length;
    };
    // While word wrap is on: every row, which lays out every piece.
    int rowCount();
    Row row(int index);
    int rowOf(qsizetype offset);

    // Without word wrap: the left edge of the character at `offset`, and the
    // offset nearest to x. Only the piece asked for is laid out: a piece not
    // measured yet counts at the width per character of those measured from
    // the start of the line, until it is shown or asked for. The pieces are
    // drawn where these say, so the text runs on without a seam wherever
    // the estimates put it; measuring the rest of a long line would cost
    // seconds of a Japanese text for a scroll range a little more exact.
    qreal xOf(qsizetype offset);
    qsizetype offsetAt(qreal x, int row = 0);
    qreal width();

    // The piece that holds `offset` (at the end: the last piece), with the
    // line's text laid out in it from `start`. With word wrap its layout may
    // run on into the next piece's first row: only `rows` rows are its own.
    struct Piece {
        qsizetype start;
        qsizetype length;
        QTextLayout *layout;
        qreal x;       // its left edge, without word wrap
        int firstRow;  // its first row, with word wrap
        int rows;
    };
    Piece pieceAt(qsizetype offset);
    Piece pieceOfRow(int row);
    // With word wrap: the piece that holds a row of the line, without
    // laying out the pieces before it.
    int pieceIndexOfRow(int row);
    int pieceIndexAt(qsizetype offset) const;
    // Whether the piece that holds `offset` runs left to right a character
    // at a time: an edit there leaves the glyphs a few characters before
    // it as they were (a ligature reaches back a few).
    bool laysOutOneByOne(qsizetype offset) const;
    int pieceCount() const { return static_cast<int>(m_pieces.size()); }
    Piece piece(int index);

    // An edit inside the line that neither adds nor takes a line break:
    // only the piece it falls in is laid out again (with word wrap, and the
    // pieces after it until their rows start where they did), so that a key
    // in a long line costs about a piece. False when the edit spans pieces;
    // the line must then be laid out anew.
    bool replace(qsizetype offset, qsizetype removed, QStringView added);
    // Any other edit that starts in the line: the line from `offset` on
    // becomes `tail`. The pieces before the edit stay as they are, so that
    // a line break typed or taken back in a long line costs about a piece.
    void replaceTail(qsizetype offset, QStringView tail);

    // After an edit with word wrap, the rows far after it may still be
    // those from before it (a line of one repeated letter moves every row
    // after the edit). rowCount() then counts them as they were; asking
    // for a piece or an offset there cuts it exactly first. Without word
    // wrap nothing waits: the pieces not measured yet stay at their
    // estimated places (above).
    bool settled() const { return !wraps() || m_provisionalFrom == INT_MAX; }
    void settleSome();
    void settleAll()
    {
        while (!settled())
            settleSome();
    }

    // What the user is composing in an input method, shown at `offset`;
    // the formats count from the start of the composed text.
    void setPreedit(qsizetype offset, const QString &text, const QList<QTextLayout::FormatRange> &formats);

    // How many pieces hold a layout: those used last, a screen's worth and
    // more, never the whole of a long line.
    int layoutsHeld() const;

    // What is shown for a character: a line separator or a control
    // character would act in a layout, so it is shown as a picture of it.
    static QChar shownAs(QChar c);

private:
    struct Part {
        qsizetype start;
        qsizetype length;
        std::unique_ptr<QTextLayout> layout;
        qreal width = 0;
        bool widthKnown = false; // measured on its text as it is, its layout kept or not
        int rows = 0; // with word wrap known from the cut, before any layout
        bool provisional = false; // with word wrap: not cut exactly yet, its rows a guess
        // Sums of the pieces before it, valid up to m_sumsKnownTo.
        qreal left = 0;
        int firstRow = 0;
        std::uint64_t used = 0; // when its layout was last asked for
    };

    void showFrom(qsizetype from);
    // Pieces from `start` to the end of the line, those before it kept.
    void cutFrom(qsizetype start);
    QTextLayout *laidOut(int index);
    // Lets go of all layouts but those used last.
    void letOldLayoutsGo();
    void layOutRows(Part &part);
    bool wraps() const { return m_style.wrapWidth > 0; }
    std::unique_ptr<QTextLayout> layoutOf(qsizetype start, qsizetype length) const;
    // Whether the pieces cut keep their layouts. Those cut while the window
    // is idle let them go: a line of millions of characters would otherwise
    // hold a layout for every piece, and a piece shown is laid out again.
    enum class Layouts { Kept, LetGo };
    // With word wrap: cuts pieces from `start` to the end of the line, and
    // stops early where a cut meets the start of one of `later` (pieces
    // already cut after an edit, which then stay as they are), or after
    // `budget` pieces, `later` then standing in for the rest.
    void cutWrappedFrom(qsizetype start, std::vector<Part> later = {}, int budget = -1,
                        Layouts layouts = Layouts::Kept);
    // Cuts the stretch not cut yet at `index` around `offset`.
    void cutInto(int index, qsizetype offset);
    int firstProvisional(int from) const;
    int settledPieceIndexAt(qsizetype offset);
    qreal leftOf(int index);
    // Its width as measured, or as estimated until then.
    qreal widthOf(int index);
    static qreal widthOf(const Part &part, qreal perUnit);
    qreal widthPerUnit();
    void sumThrough(int index);

    QString m_text;
    Style m_style;
    std::vector<Part> m_pieces;
    // Pieces through this one have their sums; without word wrap, every
    // piece before it has its width measured.
    int m_sumsKnownTo = 0;
    int m_provisionalFrom = INT_MAX; // with word wrap: the first piece not cut exactly yet
    std::uint64_t m_uses = 0;
    int m_layoutsMade = 0; // by cuts and by laidOut(), since old ones were last let go
};
