; Files that never make the top list: the board's own lists and ads
ALLFILES.*
NEWFILES.*
BBSLIST.ZIP
*.NFO
