// The real window's view and registry together: each actor of an entity is in the view once,
// whoever put it there, and leaves with its entity; a batch of new entities draws one frame at its
// end and names its entities against what the model holds then.
#include "selection/selection_test_support.h"

#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>

#include <QCoreApplication>

namespace {

class ViewPropsTest : public SelectionWindowTest {
protected:
    // How many times the view's prop list holds the actor.
    int times_in_view(vtkProp* actor) const
    {
        int times = 0;
        vtkPropCollection* props = view_->renderer()->GetViewProps();
        props->InitTraversal();
        while (vtkProp* prop = props->GetNextProp()) {
            times += prop == actor ? 1 : 0;
        }
        return times;
    }

    // Every actor of the entity is in the view exactly once.
    void expect_each_once(int handle) const
    {
        const auto actors = registry_->all_actors_of(handle);
        ASSERT_FALSE(actors.empty());
        for (const auto& actor : actors) {
            EXPECT_EQ(times_in_view(actor), 1) << "an actor of entity " << handle;
        }
    }

    void expect_none_left(const EntityLifecycleManager::ActorList& actors) const
    {
        for (const auto& actor : actors) {
            EXPECT_EQ(times_in_view(actor), 0);
        }
    }
};

TEST_F(ViewPropsTest, EachActorIsInTheViewOnceAndLeavesWithItsEntity)
{
    // A surface with its control net and points (registered with the view for picking too), and a
    // line: both the registry and the view put their actors in.
    const int patch = registered(make_flat_patch_at(0.0, 0.0), "bspline_surface");
    const int line = registered(kernel_api().create_curve_line(-4.0, 3.0, 0.0, -2.0, 3.0, 0.0));
    ASSERT_GT(registry_->all_actors_of(patch).size(), 1U);
    expect_each_once(patch);
    expect_each_once(line);

    // Redrawn, the entity's new actors replace the old ones.
    const auto before = registry_->all_actors_of(patch);
    ASSERT_TRUE(registry_->notify_entity_modified(patch));
    expect_each_once(patch);
    expect_none_left(before);
    EXPECT_EQ(view_->entity_actors.at(patch), registry_->actors_for(std::to_string(patch)).front());

    // Control points switched off and on again.
    registry_->set_control_points_visibility(patch, false);
    registry_->set_control_points_visibility(patch, true);
    expect_each_once(patch);

    const auto patch_actors = registry_->all_actors_of(patch);
    ASSERT_TRUE(registry_->delete_entity(patch));
    expect_none_left(patch_actors);
    expect_each_once(line);
    const auto line_actors = registry_->all_actors_of(line);
    registry_->clear_all_entities();
    expect_none_left(line_actors);
    EXPECT_TRUE(view_->entity_actors.empty());
}

TEST_F(ViewPropsTest, ABatchDrawsOneFrameAtItsEndAndNamesAgainstWhatStays)
{
    const int first = kernel_api().create_curve_line(0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    const int second = kernel_api().create_curve_line(0.0, 1.0, 0.0, 1.0, 1.0, 0.0);
    // Older entities carry the names the new ones are given by default; one of them goes within
    // the batch, the other stays.
    const int stays = registered(kernel_api().create_curve_line(0.0, 2.0, 0.0, 1.0, 2.0, 0.0));
    const int goes = registered(kernel_api().create_curve_line(0.0, 3.0, 0.0, 1.0, 3.0, 0.0));
    ASSERT_TRUE(registry_->update_entity_properties(stays, "Line " + std::to_string(first)));
    ASSERT_TRUE(registry_->update_entity_properties(goes, "Line " + std::to_string(second)));
    frame();
    QCoreApplication::processEvents();

    int frames = 0;
    auto counter = vtkSmartPointer<vtkCallbackCommand>::New();
    counter->SetClientData(&frames);
    counter->SetCallback([](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
    const unsigned long tag = view_->GetRenderWindow()->AddObserver(vtkCommand::EndEvent, counter);

    registry_->begin_batch();
    registered(first);
    // The window answers within the batch, as behind a progress dialog.
    QCoreApplication::processEvents();
    registered(second);
    ASSERT_TRUE(registry_->delete_entity(goes));
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, 0) << "the view drew within the batch";
    registry_->end_batch();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames > 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, 1);
    view_->GetRenderWindow()->RemoveObserver(tag);

    EXPECT_EQ(registry_->get_entity(first)->name, "Line " + std::to_string(first) + " (2)");
    EXPECT_EQ(registry_->get_entity(second)->name, "Line " + std::to_string(second));
    EXPECT_EQ(registry_->get_entity(stays)->name, "Line " + std::to_string(first));
    EXPECT_EQ(window_->status_system->entity_count_label->text(), "Entities: 3");
}

} // namespace
