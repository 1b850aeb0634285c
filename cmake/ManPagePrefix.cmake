# Replaces the marked prefix and home folder in the manual page that help2man wrote (IN) with words, giving
# OUT: the page is made before anyone knows where the program will be installed.
file(READ ${IN} _page)
string(REPLACE "/@PREFIX@" "<prefix>" _page "${_page}")
string(REPLACE "/@HOME@" "~" _page "${_page}")
file(WRITE ${OUT} "${_page}")
