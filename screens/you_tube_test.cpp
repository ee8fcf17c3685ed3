/*
 * Deactivates its own element and starts the player on the first Start; a flag makes later calls
 * do nothing.
 */
#include "screens/you_tube_test.h"

#include "platform/kinds/media_player.h"
#include "platform/core/ui.h"

namespace orvane {

YouTubeTest::YouTubeTest(Element& element, MediaPlayer& player)
    : _Element(element)
    , _Player(player)
{
}

void YouTubeTest::Start()
{
    // Only the first activation counts.
    if (_Started)
        return;
    _Started = true;
    _Element.SetActive(false);
    _Player.Play();
}

}
