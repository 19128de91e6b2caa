<?php

return [
    # Anmeldeformular
    'failed' => 'Diese Zugangsdaten stimmen nicht mit unseren Daten überein.',
    'throttle' => 'Zu viele Anmeldeversuche. Bitte in :seconds Sekunden erneut versuchen.',
];
