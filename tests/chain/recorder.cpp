// A stand-in for the next program of the chain: appends the name it was
// started by and its words, one line, to record.txt in the current folder.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  FILE* f = fopen("record.txt", "a");
  if (!f) return 3;
  const char* name = strrchr(argv[0], '/');
  fputs(name ? name + 1 : argv[0], f);
  for (int i = 1; i < argc; ++i) fprintf(f, " %s", argv[i]);
  fputc('\n', f);
  fclose(f);
  return 0;
}
