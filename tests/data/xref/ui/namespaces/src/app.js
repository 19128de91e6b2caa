t("common:hello");
t("common:bye");
t("plain");
