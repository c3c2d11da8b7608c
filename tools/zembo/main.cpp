// zembo: the quiz makers' command-line tool.
#include <cstdio>

int main() {
  std::puts("zembo");
  return 0;
}
