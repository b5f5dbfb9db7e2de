/*
 * Gives the abstract stage an empty reflection, exposing no fields or methods.
 */
#include "game/play/GameStage.h"

void GameStage::Reflect(engine::TypeBuilder<GameStage>&) {}
