/*
 * Maps each state to fixed text; a value outside the enum passes the switch and gives "None".
 */
#include "game/play/GameStates.h"

const char* StateName(States state) {
    switch (state) {
        case States::None: return "None";
        case States::Home: return "Home";
        case States::Playing: return "Playing";
        case States::Lose: return "Lose";
        case States::Win: return "Win";
    }
    return "None";
}
