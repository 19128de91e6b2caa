<?php

return [
    'welcome' => 'Willkommen',
    'missing' => 'Komma'
    'next' => 'Wert',
];
