#include "controls/focusframe.h"

#include "controls/labelpaint.h"

#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOption>
#include <QWidget>

namespace focusframe {

namespace {

class FocusFrameStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A push button's frame lies on its face, the others' on the window.
        const QColor face = qobject_cast<const QPushButton*>(widget)
            ? option->palette.button().color()
            : option->palette.window().color();
        labelpaint::PaintFocusRect(*painter, option->rect, face);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Some styles show a push button's focus by its outline alone, which
        // a default button has anyway.
        if (element == CE_PushButton && (option->state & State_HasFocus))
            labelpaint::PaintFocusRect(*painter,
                                       subElementRect(SE_PushButtonFocusRect, option, widget),
                                       option->palette.button().color());
    }
};

} // namespace

void Use(QWidget* window)
{
    auto* style = new FocusFrameStyle;
    style->setParent(window);
    for (QWidget* control : window->findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus)
            control->setStyle(style);
}

} // namespace focusframe
