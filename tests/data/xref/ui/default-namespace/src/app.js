// Code leaves out the one namespace, as the framework allows.
t('menu.open');
t('menu.save');
t("translation:menu.close");
