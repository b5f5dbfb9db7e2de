// Gives the precompiled-header target a file to compile.
