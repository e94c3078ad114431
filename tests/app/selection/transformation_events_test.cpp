#include "selection/selection_test_support.h"

#include "gui/transformation_toolbar.h"
#include "interaction/entity_transformation_manager.h"

namespace {

using TransformationEventsTest = SelectionWindowTest;

TEST_F(TransformationEventsTest, StartAndEndAreLoggedAndTheToolbarCountsTheManagersSelection)
{
    window_->entity_transformation_manager->selected_entities = {40000, 40001};
    emit window_->entity_transformation_manager->transformation_started("rotate", {1, 2, 3});
    EXPECT_EQ(last_line(), "Rotate transformation started on 3 entities");
    EXPECT_EQ(window_->transformation_toolbar->selection_label->text(), "2 entities selected");
    emit window_->entity_transformation_manager->transformation_ended("move", {7});
    EXPECT_EQ(last_line(), "Move transformation completed on 1 entities");
    emit window_->entity_transformation_manager->entities_transformed({});
    EXPECT_EQ(last_line(), "Transformed 0 entities");
}

TEST_F(TransformationEventsTest, ModeCommandsDriveTheManagerAndSayWhenThereIsNone)
{
    EXPECT_TRUE(window_->set_rotate_mode());
    EXPECT_EQ(window_->entity_transformation_manager->transformation_mode, "rotate");
    EXPECT_EQ(last_line(), "🔧 Rotate mode activated - select entities to transform");
    EXPECT_TRUE(window_->clear_transformation_mode());
    EXPECT_FALSE(window_->entity_transformation_manager->transformation_mode);
    EXPECT_TRUE(window_->cancel_transformation());
    EXPECT_EQ(last_line(), "↶ Transformation cancelled - positions restored");

    auto manager = std::move(window_->entity_transformation_manager);
    for (const auto command : {&VellaroApplication::set_move_mode, &VellaroApplication::clear_entity_selection}) {
        forget_last_line();
        EXPECT_FALSE((window_.get()->*command)());
        EXPECT_EQ(last_line(), "Entity transformation system not available");
    }
    window_->entity_transformation_manager = std::move(manager);
}

} // namespace
