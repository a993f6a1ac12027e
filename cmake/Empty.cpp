// Gives the targets that only precompile headers something to compile.
