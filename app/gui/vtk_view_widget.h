#pragma once

#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <QOpenGLWidget>

#include <functional>

class QInputEvent;
class QMouseEvent;

// Our own bridge between Qt 6 and VTK: VTK draws into this widget's OpenGL context, and only
// inside paintGL; input events are forwarded to the VTK interactor.
class VtkViewWidget : public QOpenGLWidget {
    Q_OBJECT

public:
    // The OpenGL format VTK needs; set it as the default before the QApplication exists.
    static void set_default_surface_format();

    explicit VtkViewWidget(QWidget* parent = nullptr);
    ~VtkViewWidget() override;

    vtkGenericOpenGLRenderWindow* GetRenderWindow() const { return render_window_; }
    vtkGenericRenderWindowInteractor* interactor() const { return interactor_; }
    vtkRenderer* renderer() const { return renderer_; }

    // Runs `body` with this widget's context current and VTK allowed to use it (pickers read GL buffers).
    void run_with_context(const std::function<void()>& body);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void copy_frame_to_widget();
    void release_graphics_resources();
    static void on_vtk_event(vtkObject* subject, unsigned long event, void* widget, void* call_data);
    void forward_mouse(QMouseEvent* event, unsigned long vtk_event);
    void forward_key(QKeyEvent* event, unsigned long vtk_event);
    void set_event_position(const QPointF& position, const QInputEvent* event, int repeat = 0);

    vtkSmartPointer<vtkGenericOpenGLRenderWindow> render_window_;
    vtkSmartPointer<vtkGenericRenderWindowInteractor> interactor_;
    vtkSmartPointer<vtkRenderer> renderer_;
    bool in_paint_ = false;
};
