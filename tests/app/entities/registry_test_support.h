/*
 * Builds one kernel for the whole suite and, for each test, a fresh registry and renderer on top
 * of it. The suite setup must have created the kernel before a test hands it to its registry.
 * Nothing here empties the kernel between tests, so counts taken from it need a baseline.
 */
#pragma once

#include "binding/safe_tolvane.h"
#include "entities/entity_lifecycle_manager.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkNew.h>
#include <vtkRenderer.h>

#include <memory>

// Whether the renderer draws the actor.
inline bool renderer_holds(vtkRenderer* renderer, vtkActor* wanted)
{
    vtkActorCollection* actors = renderer->GetActors();
    // The traversal position is kept in the collection itself, so it is reset before walking.
    actors->InitTraversal();
    while (vtkActor* actor = actors->GetNextActor()) {
        if (actor == wanted) {
            return true;
        }
    }
    return false;
}

// A registry on the real kernel, loaded once per suite, drawing into its own renderer.
class KernelRegistryTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        kernel = new SafeTolvane();
        ASSERT_TRUE(kernel->is_loaded());
        ASSERT_TRUE(kernel->initialize_c_kernel());
    }
    static void TearDownTestSuite()
    {
        delete kernel;
        kernel = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(kernel, nullptr);
        registry = std::make_unique<EntityLifecycleManager>(kernel);
        registry->setup_vtk_integration(renderer, nullptr);
    }

    const KernelApi& api() const { return kernel->library()->api(); }

    static inline SafeTolvane* kernel = nullptr;
    vtkNew<vtkRenderer> renderer;
    // Declared after the renderer, so it is destroyed before it.
    std::unique_ptr<EntityLifecycleManager> registry;
};
