// The IDs the code uses.
t("app.quit");
t("help");
t("menu.open");
t("menu.close");
t("app.quit.now");
t("zoom");
