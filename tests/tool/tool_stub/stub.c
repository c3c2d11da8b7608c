/* A stand-in for the player in the tool's tests: a tiny 64-bit GUI program with resources of its own. */
int main(void) { return 0; }
