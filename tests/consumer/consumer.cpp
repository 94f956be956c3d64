// A host outside the tree: built against the installed package alone.
#include <qordata/QorDataExt.h>

#include <cstdio>

int main() {
  CCapacityDB list;
  CCapacityRecord a(2.2), b(4.7);
  list.AddRecord(&a, 1);
  list.AddRecord(&b, 1);
  if (list.GetRecCount() != 2 || list.GetC(3.0) != 4.7) {
    std::fprintf(stderr, "capacitor list answered wrongly\n");
    return 1;
  }
  CQorAppVersionInfo version;
  std::printf("module version %d.%d.%d.%d\n", version.m_nMajor, version.m_nMinor, version.m_nBuild,
              version.m_nPrivate);
  return version.m_nMajor == 4 ? 0 : 1;
}
