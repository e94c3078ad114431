#pragma once

#include <vtkSmartPointer.h>

class vtkActor;

// What the entity registry asks of the view that shows its entities: frames, and the actors it
// shows per entity. The view widget provides it, so the registry knows nothing of the window.
class EntityView {
public:
    virtual void render() = 0;
    virtual void hold_frames() = 0;
    virtual void release_frames() = 0;
    virtual void register_entity_actor(int handle, vtkSmartPointer<vtkActor> actor) = 0;
    virtual void unregister_entity_actor(int handle) = 0;
    virtual void register_control_point_actors(int entity_handle, vtkSmartPointer<vtkActor> actor) = 0;
    virtual void unregister_control_point_actors(int entity_handle) = 0;

protected:
    ~EntityView() = default;
};
