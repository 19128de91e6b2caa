// The texts the code translates.
_("%d file");
_("Close");
_("Open");
