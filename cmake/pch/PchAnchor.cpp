// Gives the shared precompiled-header target a file to compile.
