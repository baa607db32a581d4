// A message that arrives while a video plays: its notice goes to the dialog manager with the
// player still open, to be shown above it.
#include <memory>

#include "app/Master.h"
#include "dialogs/Dialogs.h"
#include "dialogs/GenericDialog.h"
#include "engine/core/GameObject.h"
#include "sdk/messaging/LocalMessagingService.h"
#include "tests/support/PlayerScreenFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {
class CloudMessagingPlayerTest : public kesto::testing::PlayerScreenFixture {};
}  // namespace

TEST_F(CloudMessagingPlayerTest, AnUpdateNoticeThatArrivesWhileTheVideoPlaysIsShownWithThePlayerOpen) {
    auto service =
        std::dynamic_pointer_cast<sdk::messaging::LocalMessagingService>(sdk::messaging::MessagingService::Current());
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return service->HasMessageListeners(); }));
    PlayAndWaitUntilPrepared(0);
    ASSERT_TRUE(screen->IsVideoPlayerOpened());

    sdk::messaging::Message message;
    message.data = {{"update", "99.0"}};
    service->Deliver(message).wait();
    Frames(1);

    auto* dialogs = Master::instance()->dialogs();
    ASSERT_NE(dialogs->genericDialog(), nullptr);
    EXPECT_TRUE(dialogs->genericDialog()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(dialogs->isAnyDialogOpened);
    EXPECT_TRUE(screen->IsVideoPlayerOpened()) << "the notice does not close the player";
}
