/*
 * Paints a label-like control from a Look: bevels, border and face fill, then the caption either
 * as one line that may be turned a quarter or half turn, or as multi-line text that may wrap, and
 * a dotted focus frame that contrasts with the face. TextBox gives the text area relative to the
 * inside's top left, and both caption painters offset that box by r's corner and clip to r.
 */
#include "controls/labelpaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <cstdlib>

namespace labelpaint {

namespace {

// The font of a rotated caption carries the size and face of the control's
// font and nothing else (no weight, no slant).
QFont SingleLineFont(const QFont& font)
{
    QFont f(font.family());
    if (font.pixelSize() > 0)
        f.setPixelSize(font.pixelSize());
    else
        f.setPointSizeF(font.pointSizeF());
    return f;
}

bool Sideways(TTextRotate rotate)
{
    return rotate == trLeft || rotate == trRight;
}

} // namespace

QColor FaceColor(TColor color, const QPalette& palette)
{
    // A colour of -1 falls back to the window colour.
    return colors::ToQColor(color == -1 ? colors::clWindow : color, palette);
}

void PaintFrameAndFace(QPainter& p, QRect& r, const Look& look, const QPalette& palette)
{
    const QColor face = FaceColor(look.color, palette);
    bevel::DrawBevel(p, r, look.bevelOuter, look.bevelWidth, palette);
    // The steps run in order outer bevel, border, inner bevel, each given r by reference; the face
    // fills what r holds after them, and nothing is filled once it is empty.
    if (look.borderWidth > 0)
        bevel::Frame3D(p, r, face, face, look.borderWidth);
    bevel::DrawBevel(p, r, look.bevelInner, look.bevelWidth, palette);
    if (r.width() > 0 && r.height() > 0)
        p.fillRect(r, face);
}

QRect TextBox(const QRect& r, const Look& look)
{
    int w = r.width(), h = r.height();
    // A sideways single line is laid out in the turned frame: a 40 by 100 area gives a box 100
    // wide and 40 high.
    if (look.singleLine && Sideways(look.rotate))
        std::swap(w, h);
    // Exclusive edges, as the placement rules count them.
    int left = look.textBorder + look.textOffset, top = look.textBorder;
    int right = w - look.textBorder, bottom = h - look.textBorder;
    // QRect counts its bottom right as inside, hence the minus one: with textBorder 2, offset 0
    // and width 100, the box spans 2 to 97.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void PaintSingleLine(QPainter& p, const QRect& r, QRect t, const Look& look,
                     const QPalette& palette)
{
    const QFont font = SingleLineFont(look.font);
    const QFontMetrics fm(font);
    const int tw = fm.horizontalAdvance(look.caption);
    const int th = fm.height();
    int tl = t.left(), tt = t.top();
    // tr and tb are exclusive ends, one past the box.
    const int tr = t.left() + t.width(), tb = t.top() + t.height();
    if (look.layout == tlCenter)
        tt += (tb - tt - th) / 2;
    else if (look.layout == tlBottom)
        tt = tb - th;
    if (look.alignment == taRightJustify)
        tl = tr - tw;
    else if (look.alignment == taCenter)
        tl += (tr - tl - tw) / 2;

    const int rl = r.left(), rt = r.top(), rr = r.left() + r.width(), rb = r.top() + r.height();
    QPoint origin;
    qreal angle = 0;
    switch (look.rotate) {
    case trReverse:
        origin = QPoint(rr - tl, rb - tt);
        angle = 180;
        break;
    case trLeft:
        // Turned -90 degrees, the text runs upward from the bottom left, so a distance tl along
        // the text becomes a distance up from rb.
        origin = QPoint(rl + tt, rb - tl);
        angle = -90;
        break;
    case trRight:
        // Turned 90 degrees, the text runs downward from the top right, with tt measured in from
        // the right edge.
        origin = QPoint(rr - tt, rt + tl);
        angle = 90;
        break;
    case trNone:
        origin = QPoint(rl + tl, rt + tt);
        break;
    }
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.translate(origin);
    p.rotate(angle);
    p.setFont(font);
    p.setPen(colors::ToQColor(look.fontColor, palette));
    p.setBrush(Qt::NoBrush);
    // The baseline sits at the ascent, so the origin is the top left of the line of text.
    p.drawText(QPoint(0, fm.ascent()), look.caption);
    p.restore();
}

void PaintMultiLine(QPainter& p, const QRect& r, QRect t, const Look& look, const QPalette& palette)
{
    const int flags = Qt::TextExpandTabs | (look.wordWrap ? Qt::TextWordWrap : 0);
    const QFontMetrics fm(look.font);
    int tl = t.left(), tt = t.top();
    int tr = t.left() + t.width(), tb = t.top() + t.height();
    // Wrapped text is measured at the width it is drawn in, so that layout
    // and alignment place the lines as they will be drawn.
    const QRect measured = fm.boundingRect(QRect(0, 0, look.wordWrap ? std::max(tr - tl, 1) : 0, 0),
                                           flags, look.caption);
    const int w = measured.width() + 1, h = measured.height() + 1;
    if (look.layout == tlCenter) {
        // A box of height h is centred between tt and tb: with tt 0, tb 100 and h 21 it spans 39
        // to 60.
        const int top = (tt + tb - h) / 2, bottom = (tt + tb + h) / 2;
        tt = top;
        tb = bottom;
    } else if (look.layout == tlBottom) {
        tt = tb - h;
    }
    int align = Qt::AlignLeft;
    if (look.alignment == taRightJustify) {
        tl = tr - w;
        align = Qt::AlignRight;
    } else if (look.alignment == taCenter) {
        const int left = (tl + tr - w) / 2, right = (tl + tr + w) / 2;
        tl = left;
        tr = right;
        align = Qt::AlignHCenter;
    }
    // A box squeezed to nothing draws no caption.
    if (tr <= tl || tb <= tt)
        return;
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.setFont(look.font);
    p.setPen(colors::ToQColor(look.fontColor, palette));
    p.setBrush(Qt::NoBrush);
    p.drawText(QRect(tl, tt, tr - tl, tb - tt).translated(r.topLeft()),
               flags | align | Qt::AlignTop, look.caption);
    p.restore();
}

QColor BlackOrWhiteOn(const QColor& face)
{
    return qGray(face.rgb()) < 128 ? Qt::white : Qt::black;
}

void PaintFocusRect(QPainter& p, const QRect& r, const QColor& face)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QColor ink(255 - face.red(), 255 - face.green(), 255 - face.blue());
    // The inverse of a face of middle brightness (a mid grey, the highlight
    // blue) is hardly brighter or darker: white or black instead.
    constexpr int kLeastGreyStep = 64;
    // For a mid grey face of 128, the inverse is 127, a grey step of 1, below 64, so the ink
    // becomes black.
    if (std::abs(qGray(ink.rgb()) - qGray(face.rgb())) < kLeastGreyStep)
        ink = BlackOrWhiteOn(face);
    const int l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    // Every other pixel is set, which gives the dotted look; both edges of each pair are drawn in
    // the same pass.
    for (int x = l; x <= rt; x += 2) {
        p.fillRect(QRect(x, t, 1, 1), ink);
        p.fillRect(QRect(x, b, 1, 1), ink);
    }
    for (int y = t; y <= b; y += 2) {
        p.fillRect(QRect(l, y, 1, 1), ink);
        p.fillRect(QRect(rt, y, 1, 1), ink);
    }
}

} // namespace labelpaint
