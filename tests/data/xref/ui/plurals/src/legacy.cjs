// A CommonJS module.
module.exports = () => t('app.empty');
