<?php

// General messages
return [
    'welcome' => 'Welcome, :name!',
    // In the basket
    'apples' => '{0} No apples|{1} One apple|[2,*] :count apples', # with the count
    /* The page's head */
    'nested' => [
        'title' => 'Overview', // page title
        'subtitle' => 'All in one place',
    ],
    'count' => 42,
];
