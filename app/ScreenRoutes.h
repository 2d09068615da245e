#pragma once
// Fills the route table with every screen's factory; start-up calls it before the first scene.
void installRoutes();
