<?php

return [
    'menu' => [
        'open' => 'Öffnen',
    ],
    'title' => 'Titel',
    'menu' => [
        'close' => 'Schließen',
    ],
];
