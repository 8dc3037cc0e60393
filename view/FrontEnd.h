// Puts the front end in place of the seams the layers below left for it: the logon and hall
// scenes, the toast, the balancer's "poor_network" dialog, the launcher's loading scene and its
// "poor_network" prompt. The host calls it once before start-up runs the first scene.
#pragma once

namespace kelp::view {

void installFrontEnd();

}  // namespace kelp::view
