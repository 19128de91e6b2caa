// An ES module: the plural's forms are one ID to the code.
export const label = (count) => t('app.items', { count });
export const title = () => t('app.title');
