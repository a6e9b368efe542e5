//# allFunctionsCalledOnLoad
// The line above asks the browser (Chromium's compile hints) to compile every function of this
// script as it downloads, on its own threads: nearly all of them run before the first screen, and
// compiled one by one on their first call they would hold up the page's thread. Kept first in the
// file by --extern-pre-js.
