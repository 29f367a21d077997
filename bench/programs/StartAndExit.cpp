// The headless cold start's limit: a program that loads the libraries the game links (the build
// links it to every one of them, used or not), starts and exits.

int main() { return 0; }
