/*
 * Embeds a VTK render window in a Qt OpenGL widget: Qt owns the context and decides when to paint,
 * VTK draws into its own framebuffer, and paintGL copies the result across. Render requests from
 * VTK come back through on_vtk_event and become Qt updates, while Qt's mouse, wheel and key events
 * are translated into interactor events. The window is marked ready for rendering only inside
 * paintGL and run_with_context, the two places that have the context current for drawing. The
 * interactor's size, set in resizeGL, is also what mouse coordinates are flipped against.
 */
#include "gui/vtk_view_widget.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkOpenGLState.h>
#include <vtkRenderer.h>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSurfaceFormat>
#include <QWheelEvent>

namespace {

// GL_LEQUAL, spelled out: VTK's GL loader header cannot follow Qt's GL headers.
constexpr unsigned int gl_less_or_equal = 0x0203;

// Qt has one cursor per diagonal, so opposite corners share a shape; VTK cursors without a case
// show as the arrow.
Qt::CursorShape qt_cursor(int vtk_cursor)
{
    switch (vtk_cursor) {
    case VTK_CURSOR_CROSSHAIR: return Qt::CrossCursor;
    case VTK_CURSOR_SIZEALL: return Qt::SizeAllCursor;
    case VTK_CURSOR_SIZENS: return Qt::SizeVerCursor;
    case VTK_CURSOR_SIZEWE: return Qt::SizeHorCursor;
    case VTK_CURSOR_SIZENE:
    case VTK_CURSOR_SIZESW: return Qt::SizeBDiagCursor;
    case VTK_CURSOR_SIZENW:
    case VTK_CURSOR_SIZESE: return Qt::SizeFDiagCursor;
    case VTK_CURSOR_HAND: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

} // namespace

// The default format affects only contexts created afterwards, so this has to run before the
// widget gets its context. VTK's shader-based renderer needs at least OpenGL 3.2.
void VtkViewWidget::set_default_surface_format()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
}

VtkViewWidget::VtkViewWidget(QWidget* parent)
    : QOpenGLWidget(parent)
    , render_window_(vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New())
    , interactor_(vtkSmartPointer<vtkGenericRenderWindowInteractor>::New())
    , renderer_(vtkSmartPointer<vtkRenderer>::New())
{
    // Without tracking, Qt reports moves only while a button is down, and VTK would not see the
    // pointer hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    renderer_->SetBackgroundAlpha(1.0);
    render_window_->AddRenderer(renderer_);
    // No context exists yet, so a Render call arriving before the first paint must not reach
    // OpenGL.
    render_window_->SetReadyForRendering(false);
    // VTK keeps the frame in its own framebuffer; paintGL copies it into the widget's.
    render_window_->SetFrameBlitModeToNoBlit();

    interactor_->SetRenderWindow(render_window_);
    // The interactor then does not draw by itself when asked to render; it only raises
    // RenderEvent, which the observer below turns into a Qt update.
    interactor_->SetEnableRender(false);
    interactor_->SetInteractorStyle(vtkSmartPointer<vtkInteractorStyleTrackballCamera>::New());

    auto callback = vtkSmartPointer<vtkCallbackCommand>::New();
    // The callback keeps a plain pointer to this widget, which is why the destructor removes the
    // observers.
    callback->SetClientData(this);
    callback->SetCallback(&VtkViewWidget::on_vtk_event);
    for (const unsigned long event : {vtkCommand::WindowMakeCurrentEvent, vtkCommand::WindowIsCurrentEvent,
                                      vtkCommand::WindowFrameEvent, vtkCommand::CursorChangedEvent}) {
        render_window_->AddObserver(event, callback);
    }
    interactor_->AddObserver(vtkCommand::RenderEvent, callback);
}

VtkViewWidget::~VtkViewWidget()
{
    // Release VTK's GL objects while our context still exists; the base destructor destroys the
    // context after our members are gone, so the release must not run again from its signal.
    if (QOpenGLContext* gl_context = context()) {
        disconnect(gl_context, nullptr, this, nullptr);
        release_graphics_resources();
    }
    // The window and interactor are reference-counted and may outlive the widget if someone else
    // holds them; their events must no longer reach it.
    render_window_->RemoveAllObservers();
    interactor_->RemoveAllObservers();
}

void VtkViewWidget::release_graphics_resources()
{
    // OpenGL objects can be deleted only while a context that owns them is current.
    makeCurrent();
    render_window_->ReleaseGraphicsResources(render_window_);
    doneCurrent();
}

void VtkViewWidget::on_vtk_event(vtkObject*, unsigned long event, void* widget, void* call_data)
{
    auto* self = static_cast<VtkViewWidget*>(widget);
    switch (event) {
    case vtkCommand::WindowMakeCurrentEvent:
        // QOpenGLWidget::makeCurrent also binds the widget's framebuffer, which would pull the
        // binding from under VTK in the middle of a frame: only switch when another context is current.
        if (QOpenGLContext::currentContext() != self->context()) {
            self->makeCurrent();
        }
        break;
    // VTK asks a question here: the answer is written through call_data, and a widget without a
    // context answers false.
    case vtkCommand::WindowIsCurrentEvent:
        *static_cast<bool*>(call_data) =
            self->context() != nullptr && QOpenGLContext::currentContext() == self->context();
        break;
    case vtkCommand::WindowFrameEvent:
    case vtkCommand::RenderEvent:
        // VTK asked for a frame outside paintGL: schedule one, VTK draws it there.
        if (!self->in_paint_) {
            // Rendering inside paintGL raises the frame event as well; without the in_paint_ check
            // each paint would schedule the next one endlessly.
            self->update();
        }
        break;
    case vtkCommand::CursorChangedEvent:
        self->setCursor(qt_cursor(*static_cast<int*>(call_data)));
        break;
    default:
        break;
    }
}

// Lets the caller do OpenGL or VTK work outside a paint. in_paint_ stays false, so a frame
// rendered by the body also schedules a repaint that brings it to the widget. Afterwards no
// context is current.
void VtkViewWidget::run_with_context(const std::function<void()>& body)
{
    makeCurrent();
    render_window_->SetReadyForRendering(true);
    body();
    render_window_->SetReadyForRendering(false);
    doneCurrent();
}

void VtkViewWidget::initializeGL()
{
    // VTK must neither create nor destroy the context, since it belongs to Qt. Qt has already made
    // it current when this method runs, which InitializeFromCurrentContext relies on.
    render_window_->SetOwnContext(false);
    render_window_->SetIsDirect(true);
    render_window_->InitializeFromCurrentContext();
    render_window_->SetMapped(true);
    interactor_->Enable();
    // Qt can replace the context during the widget's life, for instance when it moves to another
    // top-level window. VTK's resources are then released first, and Qt calls initializeGL again
    // for the new context.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &VtkViewWidget::release_graphics_resources);
}

void VtkViewWidget::resizeGL(int width, int height)
{
    // Qt sizes are in logical pixels and VTK's in device pixels: 800 by 600 at a ratio of 2
    // becomes 1600 by 1200.
    const qreal ratio = devicePixelRatioF();
    interactor_->UpdateSize(static_cast<int>(width * ratio), static_cast<int>(height * ratio));
}

void VtkViewWidget::paintGL()
{
    in_paint_ = true;
    // Qt changed GL state (and bound its own framebuffer) behind VTK's back: let VTK re-read it.
    vtkOpenGLState* state = render_window_->GetState();
    state->Reset();
    state->Push();
    // Fragments at the same depth as what is already drawn pass the test, so later coincident
    // geometry still shows.
    state->vtkglDepthFunc(gl_less_or_equal);
    render_window_->SetReadyForRendering(true);
    render_window_->Render();
    render_window_->SetReadyForRendering(false);
    state->Pop();
    // The copy comes after Pop, once VTK's drawing is finished and its saved state is back.
    copy_frame_to_widget();
    in_paint_ = false;
}

void VtkViewWidget::copy_frame_to_widget()
{
    vtkOpenGLFramebufferObject* frame = render_window_->GetDisplayFramebuffer();
    // No display framebuffer means there is no frame to copy, so the widget's own buffer is left
    // alone.
    if (frame == nullptr) {
        return;
    }
    QOpenGLExtraFunctions* gl = context()->extraFunctions();
    vtkOpenGLState* state = render_window_->GetState();
    const int* size = render_window_->GetSize();
    // The widget's framebuffer is the target and VTK's the source. The read binding is saved and
    // restored through VTK's state object, which keeps its cached binding in step with OpenGL.
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, defaultFramebufferObject());
    const GLenum widget_attachment = GL_COLOR_ATTACHMENT0;
    gl->glDrawBuffers(1, &widget_attachment);
    state->PushReadFramebufferBinding();
    frame->Bind(GL_READ_FRAMEBUFFER);
    frame->ActivateReadBuffer(0);
    // A scissor rectangle also clips blits, so an enabled test would leave part of the widget
    // without the new frame. It is switched back on only if it was on before.
    const bool scissor_test = gl->glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissor_test) {
        gl->glDisable(GL_SCISSOR_TEST);
    }
    // Both rectangles are equal, so pixels are copied one to one, and only colour is transferred.
    gl->glBlitFramebuffer(0, 0, size[0], size[1], 0, 0, size[0], size[1], GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (scissor_test) {
        gl->glEnable(GL_SCISSOR_TEST);
    }
    state->PopReadFramebufferBinding();
}

// Qt measures y from the top and VTK from the bottom. At a ratio of 2 in a window 1200 device
// pixels high, a Qt y of 100 becomes 200 and then 1200 - 200 - 1 = 999. The call also resets the
// key code and key symbol, so key handling has to set those afterwards.
void VtkViewWidget::set_event_position(const QPointF& position, const QInputEvent* event, int repeat)
{
    const qreal ratio = devicePixelRatioF();
    const auto modifiers = event->modifiers();
    interactor_->SetEventInformationFlipY(static_cast<int>(position.x() * ratio),
                                          static_cast<int>(position.y() * ratio),
                                          modifiers.testFlag(Qt::ControlModifier) ? 1 : 0,
                                          modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0, 0, repeat);
    interactor_->SetAltKey(modifiers.testFlag(Qt::AltModifier) ? 1 : 0);
}

void VtkViewWidget::forward_mouse(QMouseEvent* event, unsigned long vtk_event)
{
    // Buttons other than left, right and middle map to NoEvent and are dropped before they touch
    // the interactor's state.
    if (vtk_event == vtkCommand::NoEvent) {
        return;
    }
    set_event_position(event->position(), event, event->type() == QEvent::MouseButtonDblClick ? 1 : 0);
    interactor_->InvokeEvent(vtk_event, event);
}

namespace {

unsigned long button_event(Qt::MouseButton button, bool press)
{
    switch (button) {
    case Qt::LeftButton:
        return press ? vtkCommand::LeftButtonPressEvent : vtkCommand::LeftButtonReleaseEvent;
    case Qt::RightButton:
        return press ? vtkCommand::RightButtonPressEvent : vtkCommand::RightButtonReleaseEvent;
    case Qt::MiddleButton:
        return press ? vtkCommand::MiddleButtonPressEvent : vtkCommand::MiddleButtonReleaseEvent;
    default:
        return vtkCommand::NoEvent;
    }
}

} // namespace

void VtkViewWidget::mousePressEvent(QMouseEvent* event)
{
    forward_mouse(event, button_event(event->button(), true));
}

// Qt sends this in place of the second press of a double click. Forwarding it as a press, with a
// repeat count of 1, gives the following release its matching press.
void VtkViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    forward_mouse(event, button_event(event->button(), true));
}

void VtkViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    forward_mouse(event, button_event(event->button(), false));
}

void VtkViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    forward_mouse(event, vtkCommand::MouseMoveEvent);
}

void VtkViewWidget::wheelEvent(QWheelEvent* event)
{
    set_event_position(event->position(), event);
    // Only the sign matters: deltas of 120 and 30 each give one forward step, and purely
    // horizontal scrolling gives none.
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        interactor_->InvokeEvent(delta > 0 ? vtkCommand::MouseWheelForwardEvent : vtkCommand::MouseWheelBackwardEvent,
                                 event);
    }
}

void VtkViewWidget::forward_key(QKeyEvent* event, unsigned long vtk_event)
{
    // Key events carry no pointer position, so the cursor's current one is used and VTK handlers
    // can act on what lies under it.
    const QPointF position = mapFromGlobal(QCursor::pos());
    set_event_position(position, event, event->isAutoRepeat() ? 1 : 0);
    const QByteArray text = event->text().toLatin1();
    const char key_code = text.isEmpty() ? '\0' : text.front();
    // This has to follow set_event_position, which clears the key. Keys that produce no text, such
    // as the arrows, arrive with code '\0' and no symbol.
    interactor_->SetKeyCode(key_code);
    interactor_->SetKeySym(text.isEmpty() ? nullptr : text.constData());
    interactor_->InvokeEvent(vtk_event, event);
    // VTK's interactor styles handle their letter shortcuts on CharEvent, so a press that yields a
    // character raises it as well, after the KeyPressEvent.
    if (vtk_event == vtkCommand::KeyPressEvent && key_code != '\0') {
        interactor_->InvokeEvent(vtkCommand::CharEvent, event);
    }
}

void VtkViewWidget::keyPressEvent(QKeyEvent* event)
{
    forward_key(event, vtkCommand::KeyPressEvent);
}

void VtkViewWidget::keyReleaseEvent(QKeyEvent* event)
{
    forward_key(event, vtkCommand::KeyReleaseEvent);
}

void VtkViewWidget::enterEvent(QEnterEvent* event)
{
    set_event_position(event->position(), event);
    interactor_->InvokeEvent(vtkCommand::EnterEvent, event);
}

// A leave event has no position, so the interactor keeps the last one it was given.
void VtkViewWidget::leaveEvent(QEvent* event)
{
    interactor_->InvokeEvent(vtkCommand::LeaveEvent, event);
}
