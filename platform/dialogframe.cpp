#include "platform/dialogframe.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace dialogframe {

namespace {

// Qt's xcb platform takes the window types a window names from this
// property of its QWindow whenever it passes the window's flags on.
constexpr const char* kWindowTypes = "_q_xcb_wm_window_type";
constexpr int kToolBarType = 0x8;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, false, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

QByteArray Property(xcb_connection_t* c, xcb_window_t window, const char* name, xcb_atom_t type)
{
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, false, window, Atom(c, name), type, 0, 64), nullptr);
    QByteArray value;
    if (reply)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The window manager of the X display names itself openbox.
bool OpenboxManagesWindows()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const QByteArray check = Property(c, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    xcb_window_t manager = 0;
    if (check.size() != sizeof manager)
        return false;
    std::memcpy(&manager, check.constData(), sizeof manager);
    return Property(c, manager, "_NET_WM_NAME", Atom(c, "UTF8_STRING")) == "Openbox";
}

class FrameKeeper : public QObject
{
public:
    explicit FrameKeeper(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // On show the window exists on the display and is not mapped yet.
        if (event->type() == QEvent::Show) {
            QWindow* handle = static_cast<QWidget*>(watched)->windowHandle();
            if (handle && !handle->property(kWindowTypes).isValid() && OpenboxManagesWindows()) {
                handle->setProperty(kWindowTypes, kToolBarType);
                // Passed on with the next change of the flags: one there and back.
                const Qt::WindowFlags flags = handle->flags();
                handle->setFlags(flags ^ Qt::WindowContextHelpButtonHint);
                handle->setFlags(flags);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void WithoutBorderIcons(QWidget* window)
{
    if (window)
        new FrameKeeper(window);
}

} // namespace dialogframe
